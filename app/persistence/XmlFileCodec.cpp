// Reading and writing the bytes of XML files.
#include "app/persistence/XmlFileCodec.h"

#include <algorithm>

#include "app/persistence/XmlCharsets.h"
#include "app/persistence/XmlParser.h"
#include "app/platform/CodePage.h"
#include "vexui/port/StringConv.h"

namespace {

// Only the first bytes are searched for a declared encoding.
constexpr size_t kDeclarationWindow = 1024;

struct MarkRow {
  XmlByteOrderMark mark;
  std::string_view bytes;
  int codePage;
};

// Row order is the order DecodeXmlFile tries the prefixes, and the first one the file starts with
// wins. MarkOf and MarkOfCodePage search the same rows, so a mark or code page with no row has no
// byte prefix at all.
constexpr MarkRow kMarks[] = {
    {XmlByteOrderMark::Utf8, "\xEF\xBB\xBF", CodePage::kUtf8},
    {XmlByteOrderMark::Utf16Le, "\xFF\xFE", CodePage::kUtf16Le},
    {XmlByteOrderMark::Utf16Be, "\xFE\xFF", CodePage::kUtf16Be},
};

// Returns null for every code page but the three in kMarks, so EncodeXmlFile writes any other
// encoding without a mark.
const MarkRow* MarkOfCodePage(int codePage) {
  for (const MarkRow& row : kMarks) {
    if (row.codePage == codePage) return &row;
  }
  return nullptr;
}

// XmlByteOrderMark::None has no row, so it yields null, which EncodeXmlFile takes to mean the file
// was read without a mark.
const MarkRow* MarkOf(XmlByteOrderMark mark) {
  for (const MarkRow& row : kMarks) {
    if (row.mark == mark) return &row;
  }
  return nullptr;
}

// The iconv name when CodePage knows one, else the number with a "CP" prefix, e.g. code page 437
// without a name gives "CP437".
std::wstring EncodingName(int codePage) {
  const char* name = CodePage::IconvName(codePage);
  return name ? VexUI::WideFromUtf8(name) : L"CP" + std::to_wstring(codePage);
}

bool IsUtf16(int codePage) { return codePage == CodePage::kUtf16Le || codePage == CodePage::kUtf16Be; }

// UTF-16 and UTF-32 in either byte order (Windows' 12000, 12001 and 65005 are UTF-32).
bool IsWideUnicode(int codePage) { return IsUtf16(codePage) || codePage == 12000 || codePage == 12001 || codePage == 65005; }

// Only ASCII letters fold, so non-ASCII characters must match exactly.
wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EqualsFolded(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return FoldAscii(x) == FoldAscii(y); });
}

// Tries every start offset in turn and returns the first match; an empty `what` matches at 0.
size_t FindFolded(std::wstring_view text, std::wstring_view what) {
  for (size_t i = 0; i + what.size() <= text.size(); ++i) {
    if (EqualsFolded(text.substr(i, what.size()), what)) return i;
  }
  return std::wstring_view::npos;
}

// An empty or all-blank view gives an empty result; e.g. L"  UTF-8 \r\n" gives L"UTF-8".
std::wstring_view Trim(std::wstring_view s) {
  const size_t b = s.find_first_not_of(L" \t\r\n");
  if (b == std::wstring_view::npos) return {};
  return s.substr(b, s.find_last_not_of(L" \t\r\n") - b + 1);
}

// HTML names tags and attributes without regard to case.
std::wstring_view FoldedAttribute(std::wstring_view text, const XmlElement& element, std::wstring_view name) {
  // Attribute scanning starts just past the '<' and the tag name. Attributes without a value are
  // passed over, the first match wins, and an absent attribute gives the same empty view as an
  // empty value.
  size_t pos = element.start + 1 + element.nameLength;
  XmlAttributeSpan attribute;
  while (NextXmlAttribute(text, pos, attribute)) {
    if (attribute.hasValue && EqualsFolded(text.substr(attribute.nameStart, attribute.nameLength), name)) {
      return text.substr(attribute.valueStart, attribute.valueLength);
    }
  }
  return {};
}

// The elements below `root` in document order, depth first.
int NextBelow(const std::vector<XmlElement>& elements, int index, int root) {
  // Preorder step: the first child if there is one, else the next sibling of this element or of
  // its nearest ancestor below `root`. E.g. root R with children A (which holds A1) and B visits
  // A, A1, B and then returns 0 at R. Index 0 is the document, which never lies below a root, so 0
  // can mark the end.
  if (elements[static_cast<size_t>(index)].firstChild) return elements[static_cast<size_t>(index)].firstChild;
  while (index != root) {
    if (elements[static_cast<size_t>(index)].nextSibling) return elements[static_cast<size_t>(index)].nextSibling;
    index = elements[static_cast<size_t>(index)].parent;
  }
  return 0;
}

// The root itself is never compared; 0 when nothing below it matches.
int FindBelow(std::wstring_view text, const std::vector<XmlElement>& elements, int root, std::wstring_view name) {
  for (int i = NextBelow(elements, root, root); i != 0; i = NextBelow(elements, i, root)) {
    const XmlElement& e = elements[static_cast<size_t>(i)];
    if (EqualsFolded(text.substr(e.start + 1, e.nameLength), name)) return i;
  }
  return 0;
}

}  // namespace

std::wstring DeclaredXmlEncoding(std::wstring_view text) {
  const size_t pos = text.find_first_not_of(L" \t\r\n");
  // Comparing XmlNameAt with "xml" rejects names that only begin with it, such as
  // "<?xml-stylesheet".
  if (pos == std::wstring_view::npos || !text.substr(pos).starts_with(L"<?xml") || XmlNameAt(text, pos) != L"xml") return {};
  XmlAttributeSpan attribute;
  if (!FindXmlAttribute(text, pos, L"encoding", attribute) || !attribute.hasValue) return {};
  return std::wstring(Trim(text.substr(attribute.valueStart, attribute.valueLength)));
}

std::wstring DeclaredHtmlCharset(std::wstring_view text) {
  const XmlParseResult parsed = ParseXmlText(text);
  const auto& elements = parsed.elements;
  // Only a top-level element named html (any case) counts.
  int html = elements[0].firstChild;
  while (html && !EqualsFolded(text.substr(elements[static_cast<size_t>(html)].start + 1, elements[static_cast<size_t>(html)].nameLength), L"html")) {
    html = elements[static_cast<size_t>(html)].nextSibling;
  }
  if (!html) return {};
  // Meta elements seldom close in HTML, so the lenient index nests what follows them;
  // every "meta" anywhere below "head" counts.
  const int head = FindBelow(text, elements, html, L"head");
  if (!head) return {};
  for (int i = NextBelow(elements, head, head); i != 0; i = NextBelow(elements, i, head)) {
    const XmlElement& e = elements[static_cast<size_t>(i)];
    if (!EqualsFolded(text.substr(e.start + 1, e.nameLength), L"meta")) continue;
    // E.g. content="text/html; charset=utf-8" finds "charset=" and keeps its 8 characters' tail up
    // to ';', giving "utf-8". A meta without "charset=" is passed over, and the first one that has
    // it wins.
    if (!EqualsFolded(Trim(FoldedAttribute(text, e, L"http-equiv")), L"content-type")) continue;
    const std::wstring_view content = FoldedAttribute(text, e, L"content");
    const size_t at = FindFolded(content, L"charset=");
    if (at == std::wstring_view::npos) continue;
    std::wstring_view charset = content.substr(at + 8);
    charset = charset.substr(0, charset.find(L';'));
    return std::wstring(Trim(charset));
  }
  return {};
}

// `text` and `mark` are reset, but `record` is only appended to.
void DecodeXmlFile(std::string_view bytes, std::wstring& text, XmlByteOrderMark& mark, std::wstring& record) {
  text.clear();
  mark = XmlByteOrderMark::None;
  int codePage = 0;
  std::string_view body = bytes;
  // A found mark fixes the code page, and its bytes are cut from the body so they never reach the
  // text.
  for (const MarkRow& row : kMarks) {
    if (bytes.starts_with(row.bytes)) {
      mark = row.mark;
      codePage = row.codePage;
      body = bytes.substr(row.bytes.size());
      AppendResultEntry(record, L"bom", {{L"encoding", EncodingName(codePage)}});
      break;
    }
  }
  if (codePage == 0) {
    // Sniffs only the first kDeclarationWindow bytes, read as UTF-8; a declaration further in is
    // not seen.
    const std::wstring head = VexUI::WideFromUtf8(body.substr(0, kDeclarationWindow));
    std::wstring declared = DeclaredXmlEncoding(head);
    if (declared.empty()) declared = DeclaredHtmlCharset(head);
    // A name this maps to 0 leaves the choice to the fallback below.
    codePage = CodePageFromCharsetName(declared);
    // The declaration was just read as single bytes, so the file cannot be in an encoding
    // of wider units; decoding it as one would turn the whole text into garbage.
    if (IsWideUnicode(codePage)) codePage = 0;
  }
  CodePage::ConversionReport report;
  // A declared code page that fails to decode also falls through to detection.
  bool decoded = codePage != 0 && CodePage::Decode(codePage, body, text, &report);
  if (!decoded) {
    // Nothing usable is declared: valid UTF-8 is taken as UTF-8, anything else as the
    // system's ANSI code page, which reads every byte as some character.
    if (VexUI::IsValidUtf8(body)) {
      codePage = CodePage::kUtf8;
      AppendResultEntry(record, L"utf8_detection");
    } else {
      codePage = CodePage::AnsiCodePage();
    }
    // Cleared so flags from the failed attempt do not show in the record.
    report = {};
    decoded = CodePage::Decode(codePage, body, text, &report);
    // Last resort; its result is not checked.
    if (!decoded) {
      codePage = CodePage::kUtf8;
      CodePage::Decode(codePage, body, text, &report);
    }
  }
  if (codePage == CodePage::kUtf16Be) AppendResultEntry(record, L"endian_swap");
  // Every non-UTF-16 result, UTF-8 included, is noted as converted.
  if (!IsUtf16(codePage)) AppendResultEntry(record, L"converted_from", {{L"encoding", EncodingName(codePage)}});
  if (report.truncated) AppendResultEntry(record, L"truncation_error", {{L"length", std::to_wstring(bytes.size())}});
  const size_t before = text.size();
  std::erase(text, L'\0');
  // E.g. three U+0000 characters removed give count="3".
  if (text.size() != before) AppendResultEntry(record, L"nulls_removed", {{L"count", std::to_wstring(before - text.size())}});
  AppendResultEntry(record, L"read", {{L"encoding", EncodingName(codePage)}, {L"length", std::to_wstring(bytes.size())}});
}

void EncodeXmlFile(std::wstring_view text, XmlByteOrderMark mark, std::string& bytes, std::wstring& record) {
  bytes.clear();
  // The encoding comes from the text's own declaration as it stands now, so editing that
  // declaration changes what is written.
  int codePage = CodePageFromCharsetName(DeclaredXmlEncoding(text));
  // A UTF-16 file keeps its byte order; one that declares nothing stays UTF-16 rather
  // than becoming UTF-8 behind a UTF-16 mark.
  const MarkRow* readMark = MarkOf(mark);
  // A file read as UTF-16 keeps the byte order it was read in when it declares nothing or declares
  // either UTF-16; a declared single-byte encoding still wins.
  if (readMark && IsUtf16(readMark->codePage) && (codePage == 0 || IsUtf16(codePage))) codePage = readMark->codePage;
  if (codePage == 0) codePage = CodePage::kUtf8;

  std::string body;
  CodePage::ConversionReport report;
  // An encoding that cannot be written falls back to UTF-8, with its report reset.
  if (!CodePage::Encode(codePage, text, body, &report)) {
    AppendResultEntry(record, L"converted_to", {{L"encoding", EncodingName(codePage)}, {L"msg", L"unsupported encoding, written as UTF-8"}});
    codePage = CodePage::kUtf8;
    body.clear();
    report = {};
    CodePage::Encode(codePage, text, body, &report);
  }
  // UTF-16 always gets its mark: without one the reader could not tell it from bytes.
  const MarkRow* writeMark = MarkOfCodePage(codePage);
  // E.g. a file read with a UTF-8 mark that now declares a code page with no row gets no mark, and
  // one read without a mark and saved as UTF-8 gets none either.
  if (writeMark && (readMark || IsUtf16(codePage))) {
    bytes = writeMark->bytes;
    AppendResultEntry(record, L"bom", {{L"encoding", EncodingName(codePage)}});
  }
  bytes += body;
  if (codePage == CodePage::kUtf16Be) AppendResultEntry(record, L"endian_swap");
  if (!IsUtf16(codePage)) AppendResultEntry(record, L"converted_to", {{L"encoding", EncodingName(codePage)}});
  // The count of characters the target encoding could not hold.
  if (report.replaced) AppendResultEntry(record, L"conversion_loss", {{L"count", std::to_wstring(report.replaced)}});
}
