// The lenient scanner. It reads the text once from the start, keeps a stack of open
// elements, and never gives up: a token it cannot read is recorded and scanning goes on
// after it, or stops where nothing after it could be read either.
#include "app/persistence/XmlParser.h"

#include <unordered_map>

#include "app/persistence/XmlEntities.h"

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

size_t SkipSpace(std::wstring_view text, size_t pos) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  return pos;
}

bool At(std::wstring_view text, size_t pos, std::wstring_view what) { return text.substr(pos).starts_with(what); }

// A tag closes with '>' or, for empty-element tags and processing instructions, "/>" or
// "?>". A lone '/' or '?' inside a tag is only noise.
bool ClosesTag(std::wstring_view text, size_t pos) {
  const wchar_t c = text[pos];
  if (c == L'>' || c == L'<') return true;
  return (c == L'/' || c == L'?') && pos + 1 < text.size() && text[pos + 1] == L'>';
}

bool IsAttributeNameChar(wchar_t c) {
  return !IsSpace(c) && c != L'=' && c != L'>' && c != L'<' && c != L'/' && c != L'"' && c != L'\'';
}

std::wstring Number(size_t n) { return std::to_wstring(n); }

// The parse entries a result record keeps before it only counts them.
constexpr size_t kRecordedEntries = 100;
// How deep elements nest in the index. The program's files nest a few levels.
constexpr size_t kMaxDepth = 256;

// Builds the element index. One instance per parse.
class Scanner {
 public:
  explicit Scanner(std::wstring_view text) : m_text(text) {
    XmlElement document;
    document.end = document.contentEnd = text.size();
    m_result.elements.push_back(document);
  }

  XmlParseResult Run() {
    size_t pos = 0;
    while (pos < m_text.size()) {
      const size_t lt = m_text.find(L'<', pos);
      if (lt == std::wstring_view::npos) break;
      const size_t next = ReadToken(lt);
      if (next == std::wstring_view::npos) break;
      pos = next;
    }
    CloseOpenElements(m_text.size());
    // Always kept, however many entries came before: it says why nothing can be used.
    if (m_topLevel == 0) AppendResultEntry(m_result.entries, L"no_root_element");
    if (m_omitted > 0) AppendResultEntry(m_result.entries, L"omitted_entries", {{L"count", Number(m_omitted)}});
    m_result.wellFormed = m_result.entries.empty() && m_topLevel == 1;
    return std::move(m_result);
  }

 private:
  // Reads the token at text[lt] == '<'; returns where scanning goes on, or npos when the
  // rest of the text belongs to a token that never ends.
  size_t ReadToken(size_t lt) {
    const size_t after = lt + 1;
    if (after >= m_text.size()) return Fail(L"first_tag_syntax", lt, lt + 1);
    const wchar_t c = m_text[after];
    if (c == L'/') return ReadEndTag(lt);
    if (c == L'?') return Skip(lt, m_text.find(L"?>", after), 2, L"unterminated_tag_syntax");
    if (c == L'!') {
      if (At(m_text, lt, L"<!--")) return Skip(lt, m_text.find(L"-->", lt + 4), 3, L"comment_tag_syntax");
      if (At(m_text, lt, L"<![CDATA[")) return Skip(lt, m_text.find(L"]]>", lt + 9), 3, L"cdata_section_syntax");
      if (IsDoctype(lt)) return Skip(lt, DoctypeEnd(lt + 9), 1, L"doctype_tag_syntax");
      // Declarations other than DOCTYPE belong inside a DOCTYPE only.
      const size_t gt = m_text.find(L'>', after);
      Fail(L"exclamation_tag_syntax", lt, lt + 1);
      return gt == std::wstring_view::npos ? gt : gt + 1;
    }
    if (IsXmlNameStart(c)) return ReadStartTag(lt);
    // A '<' that starts no tag is kept as text.
    return Fail(L"first_tag_syntax", lt, lt + 1);
  }

  bool IsDoctype(size_t lt) const {
    static constexpr std::wstring_view kDoctype = L"<!DOCTYPE";
    if (lt + kDoctype.size() > m_text.size()) return false;
    for (size_t i = 0; i < kDoctype.size(); ++i) {
      wchar_t c = m_text[lt + i];
      if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
      if (c != kDoctype[i]) return false;
    }
    return true;
  }

  // The '>' that ends a DOCTYPE, past its quoted literals and its internal subset.
  size_t DoctypeEnd(size_t pos) const {
    int depth = 0;
    wchar_t quote = 0;
    for (; pos < m_text.size(); ++pos) {
      const wchar_t c = m_text[pos];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == L'"' || c == L'\'') {
        quote = c;
      } else if (c == L'[') {
        ++depth;
      } else if (c == L']') {
        if (depth > 0) --depth;
      } else if (c == L'>' && depth == 0) {
        return pos;
      }
    }
    return std::wstring_view::npos;
  }

  // Skips a token whose terminator (of `length` characters) was found at `close`.
  size_t Skip(size_t lt, size_t close, size_t length, const wchar_t* failure) {
    if (close == std::wstring_view::npos) {
      Note(failure, {{L"offset", Number(lt)}});
      return std::wstring_view::npos;
    }
    return close + length;
  }

  // Records an entry while fewer than kRecordedEntries are kept and only counts the rest:
  // a text can hold an entry for every few characters, and each costs far more memory than
  // the characters that caused it.
  void Note(std::wstring_view name, std::initializer_list<std::pair<std::wstring_view, std::wstring>> attributes = {}) {
    if (m_recorded < kRecordedEntries) {
      AppendResultEntry(m_result.entries, name, attributes);
      ++m_recorded;
    } else {
      ++m_omitted;
    }
  }

  size_t Fail(const wchar_t* entry, size_t offset, size_t next) {
    Note(entry, {{L"offset", Number(offset)}});
    return next;
  }

  size_t ReadStartTag(size_t lt) {
    const std::wstring_view name = XmlNameAt(m_text, lt);
    size_t pos = lt + 1 + name.size();
    XmlAttributeSpan attribute;
    while (NextXmlAttribute(m_text, pos, attribute)) {
    }
    if (pos >= m_text.size()) {
      Note(L"unterminated_tag_syntax", {{L"tagname", std::wstring(name)}, {L"offset", Number(lt)}});
      return std::wstring_view::npos;
    }
    if (m_text[pos] == L'<') {
      // The tag breaks off where another begins; the next token is read from there.
      Note(L"unterminated_tag_syntax", {{L"tagname", std::wstring(name)}, {L"offset", Number(lt)}});
      return pos;
    }
    // "/>" ends an empty-element tag; a stray "?>" ends an ordinary one.
    const bool empty = m_text[pos] == L'/';
    const size_t tagEnd = pos + (m_text[pos] == L'>' ? 1 : 2);
    if (m_open.size() >= kMaxDepth || m_tooDeep > 0) {
      SkipTooDeep(lt, name, empty);
    } else {
      AddElement(lt, tagEnd, name.size(), empty);
    }
    return tagEnd;
  }

  // Elements nested deeper than kMaxDepth are left out of the index, and so is everything
  // inside them: a text of nothing but start tags would otherwise cost an index entry and
  // a stack slot for every three characters. Only their count is kept, and any end tag
  // closes the innermost of them, since the document is ill-formed from here on anyway.
  void SkipTooDeep(size_t lt, std::wstring_view name, bool empty) {
    if (m_tooDeep == 0) Note(L"nesting_too_deep", {{L"tagname", std::wstring(name)}, {L"offset", Number(lt)}});
    if (!empty) ++m_tooDeep;
  }

  void AddElement(size_t lt, size_t tagEnd, size_t nameLength, bool empty) {
    auto& elements = m_result.elements;
    const int index = static_cast<int>(elements.size());
    const int parent = m_open.empty() ? 0 : m_open.back();
    XmlElement element;
    element.start = lt;
    element.startTagLength = tagEnd - lt;
    element.nameLength = nameLength;
    element.parent = parent;
    element.empty = empty;
    element.end = element.contentEnd = tagEnd;
    element.prevSibling = elements[parent].lastChild;
    if (element.prevSibling) {
      elements[element.prevSibling].nextSibling = index;
    } else {
      elements[parent].firstChild = index;
    }
    elements[parent].lastChild = index;
    elements.push_back(element);
    if (parent == 0 && ++m_topLevel == 2) {
      Note(L"root_has_sibling", {{L"tagname", std::wstring(NameOf(index))}, {L"offset", Number(lt)}});
    }
    if (!empty) Open(index);
  }

  void Open(int index) {
    m_open.push_back(index);
    ++m_openByName[NameOf(index)];
  }

  void PopOpen() {
    --m_openByName[NameOf(m_open.back())];
    m_open.pop_back();
  }

  std::wstring_view NameOf(int index) const {
    const XmlElement& e = m_result.elements[static_cast<size_t>(index)];
    return m_text.substr(e.start + 1, e.nameLength);
  }

  size_t ReadEndTag(size_t lt) {
    const std::wstring_view name = XmlNameAt(m_text, lt);
    if (name.empty()) return Fail(L"first_tag_syntax", lt, lt + 1);
    const size_t close = m_text.find_first_of(L"<>", lt + 2 + name.size());
    if (close == std::wstring_view::npos) {
      Note(L"unterminated_tag_syntax", {{L"tagname", std::wstring(name)}, {L"offset", Number(lt)}});
      return close;
    }
    if (m_text[close] == L'<') {
      Note(L"unterminated_tag_syntax", {{L"tagname", std::wstring(name)}, {L"offset", Number(lt)}});
      return close;
    }
    if (m_tooDeep > 0) {
      --m_tooDeep;
      return close + 1;
    }
    // The count of open elements by name answers "no match" at once; a match is searched
    // down the stack, and every element passed on the way is closed, so the search costs
    // no more than the elements it closes.
    const auto open = m_openByName.find(name);
    if (open == m_openByName.end() || open->second == 0) {
      Note(L"lone_end_tag", {{L"tagname", std::wstring(name)}, {L"offset", Number(lt)}});
      return close + 1;
    }
    // Elements opened inside the matched one and never closed end here, unended.
    while (NameOf(m_open.back()) != name) {
      CloseUnended(m_open.back(), lt);
      PopOpen();
    }
    XmlElement& element = m_result.elements[static_cast<size_t>(m_open.back())];
    element.contentEnd = lt;
    element.end = close + 1;
    PopOpen();
    return close + 1;
  }

  void CloseOpenElements(size_t at) {
    while (!m_open.empty()) {
      CloseUnended(m_open.back(), at);
      PopOpen();
    }
  }

  void CloseUnended(int index, size_t at) {
    XmlElement& element = m_result.elements[static_cast<size_t>(index)];
    element.unended = true;
    element.contentEnd = element.end = at;
    Note(L"unended_start_tag",
         {{L"tagname", std::wstring(NameOf(index))}, {L"offset", Number(element.start)}, {L"offset2", Number(at)}});
  }

  std::wstring_view m_text;
  XmlParseResult m_result;
  size_t m_recorded = 0;
  size_t m_omitted = 0;
  size_t m_tooDeep = 0;  // open elements left out of the index for their depth
  std::vector<int> m_open;  // the open elements, innermost last
  std::unordered_map<std::wstring_view, int> m_openByName;
  int m_topLevel = 0;
};

}  // namespace

XmlParseResult ParseXmlText(std::wstring_view text) { return Scanner(text).Run(); }

bool IsXmlNameStart(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L':' || c >= 0x80;
}

bool IsXmlNameChar(wchar_t c) {
  return IsXmlNameStart(c) || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
}

bool IsXmlName(std::wstring_view name) {
  if (name.empty() || !IsXmlNameStart(name[0])) return false;
  for (wchar_t c : name) {
    if (!IsXmlNameChar(c)) return false;
  }
  return true;
}

std::wstring_view XmlNameAt(std::wstring_view text, size_t pos) {
  size_t begin = pos + 1;
  if (begin < text.size() && (text[begin] == L'/' || text[begin] == L'?')) ++begin;
  if (begin >= text.size() || !IsXmlNameStart(text[begin])) return {};
  size_t end = begin + 1;
  while (end < text.size() && IsXmlNameChar(text[end])) ++end;
  return text.substr(begin, end - begin);
}

bool NextXmlAttribute(std::wstring_view text, size_t& pos, XmlAttributeSpan& attribute) {
  for (;;) {
    pos = SkipSpace(text, pos);
    if (pos >= text.size() || ClosesTag(text, pos)) return false;
    if (IsAttributeNameChar(text[pos]) && !(text[pos] == L'?' && pos + 1 < text.size() && text[pos + 1] == L'>')) break;
    ++pos;  // a stray '=', quote or '/' between attributes
  }
  attribute = XmlAttributeSpan{};
  attribute.nameStart = pos;
  while (pos < text.size() && IsAttributeNameChar(text[pos]) && !ClosesTag(text, pos)) ++pos;
  attribute.nameLength = pos - attribute.nameStart;
  attribute.tokenEnd = pos;
  const size_t eq = SkipSpace(text, pos);
  if (eq >= text.size() || text[eq] != L'=') return true;
  pos = SkipSpace(text, eq + 1);
  attribute.hasValue = true;
  if (pos < text.size() && (text[pos] == L'"' || text[pos] == L'\'')) {
    const size_t close = text.find(text[pos], pos + 1);
    attribute.quoted = true;
    attribute.valueStart = pos + 1;
    pos = close == std::wstring_view::npos ? text.size() : close + 1;
    attribute.valueLength = (close == std::wstring_view::npos ? text.size() : close) - attribute.valueStart;
  } else {
    attribute.valueStart = pos;
    while (pos < text.size() && !IsSpace(text[pos]) && !ClosesTag(text, pos)) ++pos;
    attribute.valueLength = pos - attribute.valueStart;
  }
  attribute.tokenEnd = pos;
  return true;
}

bool FindXmlAttribute(std::wstring_view text, size_t tagStart, std::wstring_view name, XmlAttributeSpan& attribute) {
  size_t pos = tagStart + 1 + XmlNameAt(text, tagStart).size();
  if (pos > text.size()) return false;
  if (tagStart + 1 < text.size() && text[tagStart + 1] == L'?') ++pos;
  while (NextXmlAttribute(text, pos, attribute)) {
    if (text.substr(attribute.nameStart, attribute.nameLength) == name) return true;
  }
  return false;
}

void AppendResultEntry(std::wstring& record, std::wstring_view name,
                       std::initializer_list<std::pair<std::wstring_view, std::wstring>> attributes) {
  record += L'<';
  record += name;
  for (const auto& [attributeName, value] : attributes) {
    record += L' ';
    record += attributeName;
    record += L"=\"";
    AppendXmlEscaped(record, value, XmlEscape::Attribute);
    record += L'"';
  }
  record += L"/>";
}
