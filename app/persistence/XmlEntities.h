// Entity references and escaping of XML text: the HTML 4 character entity table, the
// decoding of named and numeric references in values, and the escaping of element data and
// attribute values on write.
#pragma once

#include <string>
#include <string_view>

// The character of an HTML 4 entity name, looked up without regard to case; where two
// names differ only in case, the one with the upper-case letter answers for both. 0 for a
// name the table does not know.
char32_t LookupHtmlEntity(std::wstring_view name);

// Decodes named and numeric character references. A reference that cannot be decoded
// (unknown name, name longer than 9 characters, no ';', a numeric value of 0, a surrogate,
// past U+10FFFF or too many digits) stays as written.
std::wstring DecodeXmlReferences(std::wstring_view text);

enum class XmlEscape { Data, Attribute };

// Appends `text` escaped: '<', '&' and '>' always; '\'' and '"' also in attribute values.
void AppendXmlEscaped(std::wstring& out, std::wstring_view text, XmlEscape mode);
