// XmlDocument: the one document class for every XML file the program touches (product
// configuration, keyboard layouts, exported profiles and macros). It keeps the whole
// document as one wide text plus an index of its elements, navigates with a cursor, edits
// the text in place and converts between the file's encoding and the text on load and save.
// It is lenient: any text parses, and IsValid() says whether it was well-formed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Reads the file (byte-order mark, declared encoding, UTF-8 detection, ANSI fallback),
  // then parses. False when the file cannot be opened or read; the document is then empty.
  // `result`, when given, receives the result record of the load and parse.
  bool LoadFromFile(const std::wstring& path, std::wstring* result = nullptr);
  // Replaces the document text and parses it. A null text empties the document.
  // Returns IsValid().
  bool SetText(const wchar_t* text);
  bool SetText(std::wstring_view text);
  // True when the last parse found exactly one root element and no error.
  bool IsValid() const;

  // Cursor navigation.
  bool FindNext(std::wstring_view name);
  bool EnterElement();
  bool LeaveElement();
  // The current element's attribute, entity references decoded; empty when missing.
  std::wstring GetAttribute(std::wstring_view name) const;
  // The current element's tag name; empty without a current element.
  std::wstring GetTagName() const;

  // Edits.
  bool AppendElement(std::wstring_view name);                         // "<name/>"
  bool AppendElement(std::wstring_view name, std::wstring_view data);  // "<name>data</name>"
  bool SetAttribute(std::wstring_view name, std::wstring_view value);

  const std::wstring& GetText() const;
  // Writes the text in the declared encoding (UTF-8 when none; a document read as UTF-16
  // without a declaration stays UTF-16), with that encoding's byte-order mark when the
  // document was loaded with one; UTF-16 always carries its mark. Written to a temporary
  // file beside the target and renamed over it, so a failed save leaves the previous file
  // intact.
  bool SaveToFile(const std::wstring& path, std::wstring* result = nullptr);
  // The result record of the last load, parse or save.
  const std::wstring& GetResult() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
