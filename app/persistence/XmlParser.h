// The lenient one-pass XML scanner: builds the element index of a text and the result
// entries of everything it could not read, plus the small tag-level helpers (tag names,
// attribute scanning, result entries) that the document, its file codec and its edits share.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One element of the index. Offsets are positions in the document text. Index 0 is the
// document itself: it spans the whole text and its children are the top-level elements.
struct XmlElement {
  size_t start = 0;           // the '<' of the start tag
  size_t startTagLength = 0;  // up to and including its '>' (or "/>")
  size_t contentEnd = 0;      // where the end tag begins; `end` when there is none
  size_t end = 0;             // just past the end tag (or the empty-element tag)
  size_t nameLength = 0;
  int parent = 0;
  int firstChild = 0;  // 0 = none
  int lastChild = 0;
  int prevSibling = 0;
  int nextSibling = 0;
  bool empty = false;    // a single empty-element tag
  bool unended = false;  // its start tag was never closed by an end tag
};

struct XmlParseResult {
  std::vector<XmlElement> elements;  // [0] is the document
  std::wstring entries;              // result entries of the parse: the first 100, then
                                     // "<omitted_entries count=.../>" for the rest
  bool wellFormed = false;
};

// Scans the whole text once. Never fails: what cannot be read is recorded in `entries`.
// Elements nested more than 256 deep, with everything inside them, are left out of the
// index (entry "nesting_too_deep"), so neither the index nor the record can grow by an
// entry for every few characters of a hostile text.
XmlParseResult ParseXmlText(std::wstring_view text);

// One attribute of a tag as it stands in the text.
struct XmlAttributeSpan {
  size_t nameStart = 0;
  size_t nameLength = 0;
  bool hasValue = false;
  bool quoted = false;     // the value stands in quotes
  size_t valueStart = 0;   // the value without its quotes
  size_t valueLength = 0;
  size_t tokenEnd = 0;     // just past the value and its closing quote
};

// Reads the next attribute at or after `pos` inside a tag. Returns false when the tag's
// closing ('>', "/>", "?>"), a '<' or the end of the text comes first, with `pos` left on
// it; an opening quote without its closing one runs to the end of the text.
bool NextXmlAttribute(std::wstring_view text, size_t& pos, XmlAttributeSpan& attribute);

// Finds the attribute `name` of the tag whose '<' is at `tagStart`.
bool FindXmlAttribute(std::wstring_view text, size_t tagStart, std::wstring_view name, XmlAttributeSpan& attribute);

// The name that follows the '<' (or "</", "<?") at text[pos]; empty when none does.
std::wstring_view XmlNameAt(std::wstring_view text, size_t pos);

bool IsXmlNameStart(wchar_t c);
bool IsXmlNameChar(wchar_t c);
// True when `name` is a non-empty XML name.
bool IsXmlName(std::wstring_view name);

// Appends one result entry: "<name a="v" .../>" with the values escaped.
void AppendResultEntry(std::wstring& record, std::wstring_view name,
                       std::initializer_list<std::pair<std::wstring_view, std::wstring>> attributes = {});
