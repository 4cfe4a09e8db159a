// XmlDocument: the document text, its element index and the cursor, and the edits that keep
// the index in step with the text. Parsing lives in XmlParser, file bytes in XmlFileCodec.
#include "app/persistence/XmlDocument.h"

#include "app/persistence/XmlEntities.h"
#include "app/persistence/XmlFileCodec.h"
#include "app/persistence/XmlParser.h"
#include "app/platform/WholeFile.h"
#include "vexui/port/StringConv.h"

namespace {

// New elements go on a line of their own.
constexpr std::wstring_view kLineBreak = L"\r\n";

size_t Shifted(size_t offset, ptrdiff_t delta) { return static_cast<size_t>(static_cast<ptrdiff_t>(offset) + delta); }

}  // namespace

struct XmlDocument::Impl {
  std::wstring text;
  std::vector<XmlElement> elements;  // [0] is the document
  bool valid = false;
  XmlByteOrderMark mark = XmlByteOrderMark::None;
  // The cursor: 0 = none; a parent of 0 is the document itself.
  int parent = 0;
  int current = 0;
  int child = 0;
  std::wstring result;

  XmlElement& At(int index) { return elements[static_cast<size_t>(index)]; }
  const XmlElement& At(int index) const { return elements[static_cast<size_t>(index)]; }

  std::wstring_view NameOf(int index) const {
    const XmlElement& e = At(index);
    return std::wstring_view(text).substr(e.start + 1, e.nameLength);
  }

  void Parse() {
    XmlParseResult parsed = ParseXmlText(text);
    elements = std::move(parsed.elements);
    valid = parsed.wellFormed;
    result += parsed.entries;
    parent = current = child = 0;
  }

  void Empty() {
    text.clear();
    mark = XmlByteOrderMark::None;
    elements.assign(1, XmlElement{});
    valid = false;
    parent = current = child = 0;
  }

  // Moves a whole subtree by delta.
  void ShiftSubtree(int root, ptrdiff_t delta) {
    int i = root;
    for (;;) {
      XmlElement& e = At(i);
      e.start = Shifted(e.start, delta);
      e.contentEnd = Shifted(e.contentEnd, delta);
      e.end = Shifted(e.end, delta);
      if (e.firstChild) {
        i = e.firstChild;
        continue;
      }
      while (i != root && !At(i).nextSibling) i = At(i).parent;
      if (i == root) return;
      i = At(i).nextSibling;
    }
  }

  // Replaces text[pos, pos + oldLength) inside `container` (its start tag or its content)
  // and moves every offset behind the edit. Only the elements that lie behind it are
  // visited: the container's later children, the container and its ancestors, and the
  // later siblings of each, so that appending at the end of a document costs the depth of
  // the tree rather than its size.
  void Replace(int container, size_t pos, size_t oldLength, std::wstring_view with) {
    text.replace(pos, oldLength, with);
    const ptrdiff_t delta = static_cast<ptrdiff_t>(with.size()) - static_cast<ptrdiff_t>(oldLength);
    if (delta == 0) return;
    const size_t editEnd = pos + oldLength;
    for (int c = At(container).lastChild; c && At(c).start >= editEnd; c = At(c).prevSibling) ShiftSubtree(c, delta);
    for (int a = container;; a = At(a).parent) {
      XmlElement& e = At(a);
      if (e.contentEnd >= editEnd) e.contentEnd = Shifted(e.contentEnd, delta);
      if (e.end >= editEnd) e.end = Shifted(e.end, delta);
      if (a == 0) break;
      for (int s = e.nextSibling; s; s = At(s).nextSibling) ShiftSubtree(s, delta);
    }
  }

  bool Append(std::wstring_view name, const std::wstring_view* data) {
    if (!IsXmlName(name)) return false;
    std::wstring element = L"<";
    element += name;
    size_t startTagLength;
    if (data) {
      element += L'>';
      startTagLength = element.size();
      AppendXmlEscaped(element, *data, XmlEscape::Data);
      element += L"</";
      element += name;
      element += L'>';
    } else {
      element += L"/>";
      startTagLength = element.size();
    }
    const size_t elementLength = element.size();
    element += kLineBreak;

    int container;
    size_t newStart;
    if (current) {
      container = At(current).parent;
      // After the current element and the line break that ends its line, if any.
      newStart = At(current).end;
      if (std::wstring_view(text).substr(newStart).starts_with(kLineBreak)) {
        newStart += kLineBreak.size();
      } else if (newStart < text.size() && text[newStart] == L'\n') {
        ++newStart;
      }
      Replace(container, newStart, 0, element);
    } else if (parent != 0 && At(parent).empty) {
      // "<p/>" becomes "<p>", a line break, the new child's line and "</p>".
      container = parent;
      std::wstring rewritten(L">");
      rewritten += kLineBreak;
      rewritten += element;
      rewritten += L"</";
      rewritten += NameOf(parent);
      rewritten += L'>';
      const size_t slash = At(parent).end - 2;
      Replace(container, slash, 2, rewritten);
      XmlElement& p = At(parent);
      p.empty = false;
      p.startTagLength -= 1;
      newStart = slash + 1 + kLineBreak.size();
      p.contentEnd = newStart + element.size();
    } else {
      container = parent;
      newStart = At(container).contentEnd;
      Replace(container, newStart, 0, element);
    }

    XmlElement added;
    added.start = newStart;
    added.startTagLength = startTagLength;
    added.end = newStart + elementLength;
    added.contentEnd = data ? added.end - (name.size() + 3) : added.end;
    added.nameLength = name.size();
    added.parent = container;
    added.empty = data == nullptr;
    const int index = static_cast<int>(elements.size());
    if (current) {
      added.prevSibling = current;
      added.nextSibling = At(current).nextSibling;
      At(current).nextSibling = index;
    } else {
      added.prevSibling = At(container).lastChild;
      if (!added.prevSibling) At(container).firstChild = index;
    }
    if (added.prevSibling) At(added.prevSibling).nextSibling = index;
    if (added.nextSibling) {
      At(added.nextSibling).prevSibling = index;
    } else {
      At(container).lastChild = index;
    }
    elements.push_back(added);
    current = index;
    child = 0;
    return true;
  }

  bool SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (!current || !IsXmlName(name)) return false;
    std::wstring quoted(L"\"");
    AppendXmlEscaped(quoted, value, XmlEscape::Attribute);
    quoted += L'"';
    const XmlElement& e = At(current);
    XmlAttributeSpan attribute;
    size_t pos;
    size_t oldLength = 0;
    std::wstring with;
    if (FindXmlAttribute(text, e.start, name, attribute)) {
      if (attribute.hasValue) {
        pos = attribute.quoted ? attribute.valueStart - 1 : attribute.valueStart;
        oldLength = attribute.tokenEnd - pos;
        with = std::move(quoted);
      } else {
        pos = attribute.tokenEnd;
        with = L"=" + quoted;
      }
    } else {
      // At the end of the start tag, before any blanks that precede its closing.
      pos = e.start + e.startTagLength - (e.empty ? 2 : 1);
      const size_t nameEnd = e.start + 1 + e.nameLength;
      while (pos > nameEnd && (text[pos - 1] == L' ' || text[pos - 1] == L'\t' || text[pos - 1] == L'\r' || text[pos - 1] == L'\n')) --pos;
      // A last attribute with '=' but no value would take the new attribute as its value.
      with = text[pos - 1] == L'=' ? L"\"\" " : L" ";
      with += name;
      with += L'=';
      with += quoted;
    }
    const ptrdiff_t delta = static_cast<ptrdiff_t>(with.size()) - static_cast<ptrdiff_t>(oldLength);
    Replace(current, pos, oldLength, with);
    At(current).startTagLength = Shifted(At(current).startTagLength, delta);
    return true;
  }
};

XmlDocument::XmlDocument() : m_impl(new Impl) { m_impl->Empty(); }
XmlDocument::~XmlDocument() = default;

bool XmlDocument::LoadFromFile(const std::wstring& path, std::wstring* result) {
  Impl& d = *m_impl;
  d.result.clear();
  d.Empty();
  std::string bytes;
  std::string error;
  bool loaded = ReadWholeFile(VexUI::Utf8FromWide(path), bytes, &error);
  if (loaded) {
    DecodeXmlFile(bytes, d.text, d.mark, d.result);
    // The file's bytes are not needed past here; freed, they do not add to the parse's peak.
    std::string().swap(bytes);
    d.Parse();
  } else {
    AppendResultEntry(d.result, L"file_error", {{L"type", L"read"}, {L"msg", VexUI::WideFromUtf8(error)}});
  }
  if (result) *result = d.result;
  return loaded;
}

bool XmlDocument::SetText(const wchar_t* text) { return SetText(text ? std::wstring_view(text) : std::wstring_view()); }

bool XmlDocument::SetText(std::wstring_view text) {
  Impl& d = *m_impl;
  d.result.clear();
  d.text.assign(text);
  d.mark = XmlByteOrderMark::None;
  d.Parse();
  return d.valid;
}

bool XmlDocument::IsValid() const { return m_impl->valid; }

bool XmlDocument::FindNext(std::wstring_view name) {
  Impl& d = *m_impl;
  for (int i = d.current ? d.At(d.current).nextSibling : d.At(d.parent).firstChild; i; i = d.At(i).nextSibling) {
    if (d.NameOf(i) == name) {
      d.current = i;
      d.child = 0;
      return true;
    }
  }
  return false;
}

bool XmlDocument::EnterElement() {
  Impl& d = *m_impl;
  if (!d.current) return false;
  d.parent = d.current;
  d.current = d.child;
  d.child = 0;
  return true;
}

bool XmlDocument::LeaveElement() {
  Impl& d = *m_impl;
  if (!d.parent) return false;
  d.child = d.current;
  d.current = d.parent;
  d.parent = d.At(d.parent).parent;
  return true;
}

std::wstring XmlDocument::GetAttribute(std::wstring_view name) const {
  const Impl& d = *m_impl;
  XmlAttributeSpan attribute;
  if (!d.current || !FindXmlAttribute(d.text, d.At(d.current).start, name, attribute) || !attribute.hasValue) return {};
  return DecodeXmlReferences(std::wstring_view(d.text).substr(attribute.valueStart, attribute.valueLength));
}

std::wstring XmlDocument::GetTagName() const {
  const Impl& d = *m_impl;
  return d.current ? std::wstring(d.NameOf(d.current)) : std::wstring();
}

bool XmlDocument::AppendElement(std::wstring_view name) { return m_impl->Append(name, nullptr); }

bool XmlDocument::AppendElement(std::wstring_view name, std::wstring_view data) { return m_impl->Append(name, &data); }

bool XmlDocument::SetAttribute(std::wstring_view name, std::wstring_view value) { return m_impl->SetAttribute(name, value); }

const std::wstring& XmlDocument::GetText() const { return m_impl->text; }

bool XmlDocument::SaveToFile(const std::wstring& path, std::wstring* result) {
  Impl& d = *m_impl;
  d.result.clear();
  std::string bytes;
  EncodeXmlFile(d.text, d.mark, bytes, d.result);
  std::string error;
  const bool saved = ReplaceFileAtomically(VexUI::Utf8FromWide(path), bytes, &error);
  if (saved) {
    AppendResultEntry(d.result, L"write", {{L"length", std::to_wstring(bytes.size())}});
  } else {
    AppendResultEntry(d.result, L"file_error", {{L"type", L"write"}, {L"msg", VexUI::WideFromUtf8(error)}});
  }
  if (result) *result = d.result;
  return saved;
}

const std::wstring& XmlDocument::GetResult() const { return m_impl->result; }
