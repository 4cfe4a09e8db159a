// Writing and reading the profile and macro files.
#include "app/keys/ProfileFileFormat.h"

#include <cwchar>
#include <filesystem>
#include <map>

#include "app/persistence/DeviceDatabase.h"
#include "app/persistence/XmlDocument.h"
#include "app/persistence/XmlEntities.h"
#include "app/persistence/XmlFileCodec.h"
#include "app/platform/WholeFile.h"
#include "vexui/port/StringConv.h"

namespace ProfileFileFormat {
namespace {

constexpr const wchar_t* kDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr int kMacroFunction = 3;
constexpr int kRemapFunction = 2;
constexpr int kLastKeyCode = 255;

// Writing: the text the XML document would grow by appending elements after its cursor
// (one element per line, an element without children as one empty-element tag), written
// straight from start to end with the document's escaping, so a large profile costs one
// pass rather than an insertion and an index update per element.
class Writer {
 public:
  Writer() : m_text(kDeclaration) {}
  // Starts a child of the open element (a sibling of the last one closed).
  void Start(const wchar_t* name) {
    EndStartTag();
    m_text += L'<';
    m_text += name;
    m_open.push_back(name);
    m_startTagOpen = true;
  }
  void End() {
    if (m_startTagOpen) {
      m_text += L"/>\r\n";
      m_startTagOpen = false;
    } else {
      m_text += L"</";
      m_text += m_open.back();
      m_text += L">\r\n";
    }
    m_open.pop_back();
  }
  void Attribute(const wchar_t* name, std::wstring_view value) {
    m_text += L' ';
    m_text += name;
    m_text += L"=\"";
    AppendXmlEscaped(m_text, value, XmlEscape::Attribute);
    m_text += L'"';
  }
  void Attribute(const wchar_t* name, int value) { Attribute(name, std::to_wstring(value)); }
  std::string Bytes() {
    while (!m_open.empty()) End();
    std::string bytes;
    std::wstring record;
    EncodeXmlFile(m_text, XmlByteOrderMark::None, bytes, record);
    return bytes;
  }

 private:
  void EndStartTag() {
    if (!m_startTagOpen) return;
    m_text += L">\r\n";
    m_startTagOpen = false;
  }

  std::wstring m_text;
  std::vector<const wchar_t*> m_open;
  bool m_startTagOpen = false;
};

// "macroitems" with the macro's events, as the last child of the current element.
void WriteEvents(Writer& w, DeviceDatabase& db, int macroId) {
  std::vector<MacroRecord> records;
  if (macroId != 0) db.GetMacroRecords(macroId, records);
  w.Start(L"macroitems");
  for (const MacroRecord& record : records) {
    w.Start(L"item");
    w.Attribute(L"desc", record.desc);
    w.Attribute(L"type", record.type);
    w.Attribute(L"value", record.value);
    w.Attribute(L"delay_time", record.delay_time);
    w.End();
  }
  w.End();
}

int IntAttribute(const XmlDocument& doc, const wchar_t* name) {
  const std::wstring text = doc.GetAttribute(name);
  // strtol's rules: malformed reads 0; values past int are clamped rather than wrapped.
  const long value = std::wcstol(text.c_str(), nullptr, 10);
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

bool Decode(std::string_view bytes, XmlDocument& doc, const wchar_t* root) {
  std::wstring text;
  std::wstring record;
  XmlByteOrderMark mark = XmlByteOrderMark::None;
  DecodeXmlFile(bytes, text, mark, record);
  if (!doc.SetText(text)) return false;
  return doc.FindNext(root) && doc.GetTagName() == root;
}

// Reads the "macroitems" events of the current "macroinfo", leaving the cursor on it.
std::vector<MacroRecord> ReadEvents(XmlDocument& doc) {
  std::vector<MacroRecord> records;
  doc.EnterElement();
  if (doc.FindNext(L"macroitems")) {
    doc.EnterElement();
    while (doc.FindNext(L"item")) {
      MacroRecord record;
      record.desc = doc.GetAttribute(L"desc");
      record.type = IntAttribute(doc, L"type");
      record.value = IntAttribute(doc, L"value");
      record.delay_time = IntAttribute(doc, L"delay_time");
      record.record_index = static_cast<int>(records.size());
      records.push_back(std::move(record));
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return records;
}

MacroData ReadMacroSettings(const XmlDocument& doc, const std::wstring& name) {
  MacroData macro;
  macro.name = name;
  macro.link_count = 0;
  macro.play_times = IntAttribute(doc, L"times");
  macro.delay_type = IntAttribute(doc, L"type");
  macro.delay_time = IntAttribute(doc, L"delaytime");
  return macro;
}

bool IsKeyCode(int value) { return value >= 0 && value <= kLastKeyCode; }

}  // namespace

std::string BuildProfileFile(DeviceDatabase& db, int profile, const std::wstring& name) {
  std::vector<KeyMacroData> keys;
  db.GetKeyMacros(profile, 0, keys);
  Writer w;
  w.Start(L"profile");
  w.Start(L"profileinfo");
  w.Attribute(L"name", name);
  w.End();
  w.Start(L"keyitems");
  for (const KeyMacroData& key : keys) {
    w.Start(L"item");
    w.Attribute(L"fn_layer", key.fn_layer);
    w.Attribute(L"key_code", key.key_code);
    w.Attribute(L"layout_value", key.layout_value);
    w.Attribute(L"layout_desc", key.layout_desc);
    w.Attribute(L"macro_type", key.macro_type);
    w.Attribute(L"macro_value", key.macro_value);
    w.Attribute(L"macro_value2", key.macro_value2);
    w.Attribute(L"macro_value3", key.macro_value3);
    w.Attribute(L"macro_desc", key.macro_desc);
    w.End();
  }
  w.End();
  // One entry per macro key, in key order: a macro two keys play is written twice.
  for (const KeyMacroData& key : keys) {
    if (key.macro_type != kMacroFunction) continue;
    MacroData macro;
    const bool found = db.GetMacro(key.macro_value, macro);
    if (!found) macro = MacroData{};
    w.Start(L"macroinfo");
    w.Attribute(L"name", macro.name);
    w.Attribute(L"macro_id", macro.macro_id);
    w.Attribute(L"times", macro.play_times);
    w.Attribute(L"type", macro.delay_type);
    w.Attribute(L"delaytime", macro.delay_time);
    WriteEvents(w, db, found ? key.macro_value : 0);
    w.End();
  }
  return w.Bytes();
}

std::string BuildMacroFile(DeviceDatabase& db, int macroId) {
  MacroData macro;
  const bool found = db.GetMacro(macroId, macro);
  if (!found) macro = MacroData{};
  Writer w;
  w.Start(L"macro");
  w.Start(L"macroinfo");
  w.Attribute(L"name", macro.name);
  w.Attribute(L"times", macro.play_times);
  w.Attribute(L"type", macro.delay_type);
  w.Attribute(L"delaytime", macro.delay_time);
  WriteEvents(w, db, found ? macroId : 0);
  return w.Bytes();
}

bool WriteFile(const std::string& path, std::string_view bytes) { return ReplaceFileAtomically(path, bytes); }

ReadResult ReadFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::error_code error;
  // Only a regular file: a FIFO or a device would block or never end.
  if (!std::filesystem::is_regular_file(path, error)) return ReadResult::Unreadable;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxFileBytes) return ReadResult::Unreadable;
  // The file may have grown between the two looks.
  if (!ReadWholeFile(path, bytes) || bytes.size() > kMaxFileBytes) {
    bytes.clear();
    return ReadResult::Unreadable;
  }
  return ReadResult::Ok;
}

std::wstring NameFromPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.find('.');
  if (dot == std::string::npos) return L"";
  return VexUI::WideFromUtf8(std::string_view(file).substr(0, dot));
}

ReadResult ParseProfileFile(std::string_view bytes, const std::vector<MacroData>& existing,
                            const std::wstring& name, ImportBatch& batch) {
  batch = ImportBatch{};
  XmlDocument doc;
  if (!Decode(bytes, doc, L"profile")) return ReadResult::Invalid;
  doc.EnterElement();

  // Macros first, every "macroinfo" child of the root in order.
  std::map<int, int> newMacroOfFileId;  // the file's macro_id -> index in batch.macros
  int macroCount = 0;
  while (doc.FindNext(L"macroinfo")) {
    if (++macroCount > kMaxFileItems) return ReadResult::Invalid;
    const std::wstring macroName = doc.GetAttribute(L"name");
    const int fileId = IntAttribute(doc, L"macro_id");
    bool reused = false;
    for (const MacroData& macro : existing)
      if (macro.macro_id == fileId && macro.name == macroName) reused = true;
    if (reused) continue;  // its events are not read, nor touched
    ImportedMacro imported;
    imported.macro = ReadMacroSettings(doc, macroName);
    imported.records = ReadEvents(doc);
    // A later entry with the same file id replaces an earlier one for the keys.
    newMacroOfFileId[fileId] = static_cast<int>(batch.macros.size());
    batch.macros.push_back(std::move(imported));
  }

  // Then the key items: the root's children are walked again from the start.
  doc.LeaveElement();
  if (!Decode(bytes, doc, L"profile")) return ReadResult::Invalid;
  doc.EnterElement();
  if (doc.FindNext(L"keyitems")) {
    doc.EnterElement();
    while (doc.FindNext(L"item")) {
      if (static_cast<int>(batch.keys.size()) >= kMaxFileItems) return ReadResult::Invalid;
      KeyMacroData key;
      key.fn_layer = IntAttribute(doc, L"fn_layer");
      key.key_code = IntAttribute(doc, L"key_code");
      key.layout_value = IntAttribute(doc, L"layout_value");
      key.layout_desc = doc.GetAttribute(L"layout_desc");
      key.macro_type = IntAttribute(doc, L"macro_type");
      key.macro_value = IntAttribute(doc, L"macro_value");
      key.macro_value2 = IntAttribute(doc, L"macro_value2");
      key.macro_value3 = IntAttribute(doc, L"macro_value3");
      key.macro_desc = doc.GetAttribute(L"macro_desc");
      // Key codes are one byte wherever they are sent; a wider one would stand for another
      // key in the filter's table.
      if (!IsKeyCode(key.key_code)) return ReadResult::Invalid;
      if (key.macro_type == kRemapFunction && !IsKeyCode(key.macro_value)) return ReadResult::Invalid;
      int macroIndex = -1;
      if (key.macro_type == kMacroFunction) {
        const auto it = newMacroOfFileId.find(key.macro_value);
        if (it != newMacroOfFileId.end()) macroIndex = it->second;
      }
      batch.keys.push_back(std::move(key));
      batch.keyMacro.push_back(macroIndex);
    }
  }
  ProfileData profile;
  profile.name = name;
  batch.profile = profile;
  return ReadResult::Ok;
}

ReadResult ParseMacroFile(std::string_view bytes, const std::wstring& name, ImportBatch& batch) {
  batch = ImportBatch{};
  XmlDocument doc;
  if (!Decode(bytes, doc, L"macro")) return ReadResult::Invalid;
  doc.EnterElement();
  ImportedMacro imported;
  int macroCount = 0;
  while (doc.FindNext(L"macroinfo")) {
    if (++macroCount > kMaxFileItems) return ReadResult::Invalid;
    if (macroCount > 1) continue;  // only the first one is read
    imported.macro = ReadMacroSettings(doc, name);
    imported.records = ReadEvents(doc);
  }
  // A file without "macroinfo" still adds its (empty) macro: missing values read 0.
  if (macroCount == 0) imported.macro = MacroData{0, name, 0, 0, 0, 0};
  batch.macros.push_back(std::move(imported));
  return ReadResult::Ok;
}

}  // namespace ProfileFileFormat
