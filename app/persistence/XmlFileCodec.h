// Bytes of an XML file to document text and back: byte-order marks, the declared encoding
// (XML declaration or HTML meta Content-Type), UTF-8 detection with the ANSI code page as
// the fallback, and the conversions of app/platform/CodePage.h. Every step is noted in the
// result record.
#pragma once

#include <string>
#include <string_view>

enum class XmlByteOrderMark { None, Utf8, Utf16Le, Utf16Be };

// Decodes a whole file into `text` and reports the byte-order mark it began with.
// U+0000 characters are removed, since the text must stay usable as a C string.
void DecodeXmlFile(std::string_view bytes, std::wstring& text, XmlByteOrderMark& mark, std::wstring& record);

// Encodes the text for saving: in the encoding its XML declaration names (UTF-8 when none),
// preceded by the byte-order mark of that encoding when the document was read with one.
void EncodeXmlFile(std::wstring_view text, XmlByteOrderMark mark, std::string& bytes, std::wstring& record);

// The "encoding" of a leading XML declaration; empty when there is none.
std::wstring DeclaredXmlEncoding(std::wstring_view text);

// The charset of the Content-Type meta element in the head of an HTML document; empty when
// the text is no HTML document or declares none.
std::wstring DeclaredHtmlCharset(std::wstring_view text);
