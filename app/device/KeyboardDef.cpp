// Loading a keyboard layout file and selecting a keyboard model.
#include "app/device/KeyboardDef.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

#include "app/device/ProductConfig.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/persistence/XmlDocument.h"
#include "app/platform/Folders.h"
#include "vexui/port/Format.h"

namespace {

long ReadLong(const XmlDocument& doc, const wchar_t* name, int base = 10) {
  const std::wstring v = doc.GetAttribute(name);
  return std::wcstol(v.c_str(), nullptr, base);
}

int ReadInt(const XmlDocument& doc, const wchar_t* name) { return static_cast<int>(ReadLong(doc, name)); }

// "row,col" of 3 or 4 characters: the row is the first character as a digit, the column
// the last one or two characters as a number. Anything else gives no cell.
bool ParseRowCol(const std::wstring& text, int& row, int& col) {
  if (text.size() != 3 && text.size() != 4) return false;
  if (text[0] < L'0' || text[0] > L'9') return false;
  row = text[0] - L'0';
  col = static_cast<int>(std::wcstol(text.c_str() + 2, nullptr, 10));
  return row < KeyboardDef::kGridRows && col >= 0 && col < KeyboardDef::kGridCols;
}

// "left#top#width#height"; missing or malformed parts read as 0. Values are clamped to the
// int range so that right and bottom never overflow.
LayoutRect ParseRect(const std::wstring& text) {
  long long v[4] = {0, 0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 4 && start <= text.size(); ++i) {
    size_t end = text.find(L'#', start);
    if (end == std::wstring::npos) end = text.size();
    v[i] = std::clamp<long long>(std::wcstol(text.substr(start, end - start).c_str(), nullptr, 10),
                                 INT_MIN, INT_MAX);
    start = end + 1;
  }
  auto clampInt = [](long long x) { return static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX)); };
  return {clampInt(v[0]), clampInt(v[1]), clampInt(v[0] + v[2]), clampInt(v[1] + v[3])};
}

}  // namespace

KeyboardDef::KeyboardDef(ILayoutHost& host, const ProductConfig& config, std::wstring programFolder)
    : m_host(host), m_config(config), m_programFolder(std::move(programFolder)) {
  std::memset(m_grid, kEmptyCell, sizeof m_grid);
}

std::vector<KeyboardView> KeyboardDef::EnabledViews() const {
  std::vector<KeyboardView> views;
  if (m_pageFlags & kPageKeyboard) views.push_back(KeyboardView::Keyboard);
  if (m_pageFlags & kPageLighting) views.push_back(KeyboardView::Lighting);
  if (m_pageFlags & kPageThirdView) views.push_back(KeyboardView::Third);
  return views;
}

void KeyboardDef::ClearKeyTable(const std::vector<KeyboardView>& views) {
  m_keyPositions.clear();
  std::memset(m_grid, kEmptyCell, sizeof m_grid);
  m_rowCount = 0;
  m_colCount = 0;
  for (KeyboardView v : views) m_host.ClearKeyItems(v);
}

void KeyboardDef::SelectDeviceType(int deviceType) {
  const KeyboardRecord* kb = m_config.FindKeyboard(deviceType);
  m_modelName = kb ? kb->name : L"";
  const std::wstring layout = kb ? kb->layoutName : L"";
  m_deviceType = deviceType;

  DeviceDatabase& db = DeviceDatabase::Instance();
  db.Close();
  // A model that is not configured has no database: opening one would create a file
  // named after nothing.
  if (kb) db.OpenForDevice(DataFolder(), m_modelName);

  LoadLayout(VexUI::FormatPath(L"%s\\layouts\\%s.xml", m_programFolder, layout));
}

bool KeyboardDef::LoadLayout(const std::wstring& path) {
  XmlDocument doc;
  if (!doc.LoadFromFile(path) || !doc.IsValid() || !doc.FindNext(L"device.info")) {
    // The database has switched already; keys of the previous model must not stay in
    // force for this one.
    ClearKeyTable({KeyboardView::Keyboard, KeyboardView::Lighting, KeyboardView::Third});
    return false;
  }
  doc.EnterElement();

  if (doc.FindNext(L"menu")) {
    m_pageFlags = 0x41;
    if (ReadInt(doc, L"macro") == 1) m_pageFlags |= kPageMacro;
    if (ReadInt(doc, L"light_mode") == 1) m_pageFlags |= kPageLighting;
    m_host.ShowPageTabs(m_pageFlags);
  }
  if (doc.FindNext(L"function")) m_sleepTime = ReadInt(doc, L"sleep_time") == 1;
  if (doc.FindNext(L"firmware")) {
    m_firmwareVersion = doc.GetAttribute(L"version");
    m_firmwareFile = doc.GetAttribute(L"file");
    m_firmwareUrl = doc.GetAttribute(L"url");
    m_host.ShowUpgradeButton(ShowsUpgradeButton());
  }
  if (doc.FindNext(L"light")) {
    m_rgbKeyboard = ReadInt(doc, L"rgb_keyboard") == 1;
    m_defaultMode = ReadInt(doc, L"default_mode");
    m_defaultBrightness = ReadInt(doc, L"default_brightness");
    m_defaultSpeed = ReadInt(doc, L"default_speed");
    m_brightnessMax = ReadInt(doc, L"brightness_max");
    m_speedMax = ReadInt(doc, L"speed_max");
    m_host.SetLightSliderMaxima(m_brightnessMax, m_speedMax);
    m_lightModes.clear();
    doc.EnterElement();
    while (doc.FindNext(L"info"))
      m_lightModes.push_back({doc.GetAttribute(L"name"), ReadInt(doc, L"mode"), ReadInt(doc, L"attribute")});
    doc.LeaveElement();
  }

  const std::vector<KeyboardView> views = EnabledViews();
  ClearKeyTable(views);

  if (doc.FindNext(L"Keyboard")) {
    const int x = ReadInt(doc, L"xpos"), y = ReadInt(doc, L"ypos");
    const int w = ReadInt(doc, L"width"), h = ReadInt(doc, L"height");
    const std::wstring image = L"keyboard\\" + doc.GetAttribute(L"image");
    // Later users walk the first row_count rows and col_count columns of the 8 x 32 grid.
    m_rowCount = std::clamp(ReadInt(doc, L"row_count"), 0, kGridRows);
    m_colCount = std::clamp(ReadInt(doc, L"col_count"), 0, kGridCols);
    for (KeyboardView v : views) m_host.SetKeyboardPicture(v, {x, y, x + w, y + h}, image, w, h);
    doc.EnterElement();
    if (doc.FindNext(L"KeyItems")) {
      doc.EnterElement();
      while (doc.FindNext(L"key")) {
        const long code = ReadLong(doc, L"code", 16);
        // 0xFF marks an empty grid cell and codes are one byte: such a key cannot exist.
        if (code < 0 || code >= kEmptyCell) continue;
        KeyItem item{doc.GetAttribute(L"name"), doc.GetAttribute(L"desc"), static_cast<int>(code),
                     ParseRect(doc.GetAttribute(L"rect")), doc.GetAttribute(L"icon")};
        const long index = ReadLong(doc, L"key_index");
        if (index >= 0 && index <= INT_MAX) m_keyPositions[item.code] = static_cast<int>(index);
        int row, col;
        if (ParseRowCol(doc.GetAttribute(L"row_col"), row, col)) m_grid[row][col] = static_cast<uint8_t>(code);
        for (KeyboardView v : views) m_host.AddKeyItem(v, item);
      }
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }
  return true;
}

int KeyboardDef::KeyPosition(int code) const {
  const auto it = m_keyPositions.find(code);
  return it == m_keyPositions.end() ? -1 : it->second;
}

uint8_t KeyboardDef::GridCell(int row, int col) const {
  if (row < 0 || row >= kGridRows || col < 0 || col >= kGridCols) return kEmptyCell;
  return m_grid[row][col];
}
