// Reading the product configuration.
#include "app/device/ProductConfig.h"

#include <cwchar>

#include "app/persistence/XmlDocument.h"
#include "vexui/port/Format.h"

namespace {

// wcstol stops at the first character that is not a digit of the base, so text without leading
// digits reads as 0; base 16 is used for vid and pid.
int ReadInt(const XmlDocument& doc, const wchar_t* name, int base) {
  const std::wstring v = doc.GetAttribute(name);
  return static_cast<int>(std::wcstol(v.c_str(), nullptr, base));
}

// The steps short-circuit; on success the cursor is inside "config", so later FindNext calls
// search its children.
bool LoadConfigDocument(const std::wstring& programFolder, XmlDocument& doc) {
  return doc.LoadFromFile(VexUI::FormatPath(L"%s\\config.xml", programFolder)) && doc.IsValid() &&
         doc.FindNext(L"config") && doc.EnterElement();
}

}  // namespace

void ProductConfig::Load(const std::wstring& programFolder, IProductConfigHost& host) {
  // Cleared first so that a reload does not append to the previous lists and a failed load leaves
  // them empty.
  m_keyboards.clear();
  m_connections.clear();
  m_strings = {};

  XmlDocument doc;
  if (LoadConfigDocument(programFolder, doc)) {
    if (doc.FindNext(L"device.info")) {
      doc.EnterElement();
      while (doc.FindNext(L"keyboard")) {
        // The keyboard reaches the host before its modes are read.
        KeyboardRecord kb{doc.GetAttribute(L"name"), ReadInt(doc, L"device_type", 10),
                          doc.GetAttribute(L"device_info")};
        m_keyboards.push_back(kb);
        host.AddKeyboardToDeviceList(kb.name, kb.deviceType);
        // Entering the keyboard lets FindNext find its "mode" children; LeaveElement returns to
        // the keyboards' level so the next search finds the next sibling.
        doc.EnterElement();
        while (doc.FindNext(L"mode")) {
          ConnectionRecord c;
          c.mode = ReadInt(doc, L"value", 10);
          c.desc = doc.GetAttribute(L"desc");
          c.vid = ReadInt(doc, L"vid", 16);
          c.pid = ReadInt(doc, L"pid", 16);
          c.productName = doc.GetAttribute(L"product_name");
          c.interfacePattern = doc.GetAttribute(L"hid_interface");
          // Each connection carries a copy of its keyboard's device type and layout name.
          c.deviceType = kb.deviceType;
          c.layoutName = kb.layoutName;
          m_connections.push_back(c);
          host.AddHidFilter({c.vid, c.pid, c.productName, c.deviceType, c.mode, c.interfacePattern});
        }
        doc.LeaveElement();
      }
      doc.LeaveElement();
    }
    if (doc.FindNext(L"software")) {
      m_strings.version = doc.GetAttribute(L"version");
      host.SetVersionLabel(VexUI::Format(L"Ver: %s", m_strings.version));
      // Nothing is read after the children of "software", so no LeaveElement follows.
      doc.EnterElement();
      if (doc.FindNext(L"website")) m_strings.website = doc.GetAttribute(L"url");
      if (doc.FindNext(L"store")) m_strings.store = doc.GetAttribute(L"url");
      if (doc.FindNext(L"upgrade")) m_strings.upgrade = doc.GetAttribute(L"url");
      if (doc.FindNext(L"copyright")) {
        m_strings.notice = doc.GetAttribute(L"info");
        host.SetNoticeLabel(m_strings.notice);
      }
    }
  }
  // Reached even when the file could not be loaded.
  host.SelectDeviceType(201);
  host.RegisterDeviceNotifications();
}

const KeyboardRecord* ProductConfig::FindKeyboard(int deviceType) const {
  for (const KeyboardRecord& kb : m_keyboards)
    if (kb.deviceType == deviceType) return &kb;
  return nullptr;
}

std::optional<std::wstring> ReadSoftwareName(const std::wstring& programFolder) {
  XmlDocument doc;
  if (!LoadConfigDocument(programFolder, doc) || !doc.FindNext(L"software")) return std::nullopt;
  std::wstring name = doc.GetAttribute(L"name");
  // An empty name is treated like a missing one.
  if (name.empty()) return std::nullopt;
  return name;
}
