// KeyboardDef: the layout state of the selected keyboard model, read from its layout file
// "<program folder>/layouts/<layout name>.xml": which pages exist, the lighting defaults
// and light modes, the firmware update strings, the keyboard picture and, for every key,
// its code, names, picture rectangle, position in the keyboard's key tables and cell in the
// lighting grid. The main window derives from it; the views, tabs, sliders and upgrade
// button it feeds are reached through ILayoutHost.
//
// Threads: loaded on the UI thread. The worker reads the key positions and the grid while
// it runs a job; a selection never happens while a job runs (the main window disables
// itself around it), so no lock is taken here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ProductConfig;

// Page flags: which pages and keyboard views exist.
enum PageFlag : uint8_t {
  kPageKeyboard = 0x01,
  kPageMacro = 0x02,
  kPageLighting = 0x04,
  kPageThirdView = 0x40,
};

// The keyboard views that show the layout, each enabled by its page flag.
enum class KeyboardView { Keyboard, Lighting, Third };

struct LayoutRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const LayoutRect&) const = default;
};

struct LightModeDef {
  std::wstring name;  // a language text id, written as text
  int mode = 0;
  int attribute = 0;  // the mode's configuration bits
};

struct KeyItem {
  std::wstring name;
  std::wstring desc;
  int code = 0;
  LayoutRect rect;
  std::wstring icon;
};

// The controls a layout feeds. The main window implements it; tests record it.
class ILayoutHost {
 public:
  virtual ~ILayoutHost() = default;
  // Shows or hides the page tabs 1, 2, 3 and 7 by the bits 0x01, 0x02, 0x04 and 0x40.
  virtual void ShowPageTabs(uint8_t pageFlags) = 0;
  virtual void ShowUpgradeButton(bool show) = 0;
  virtual void SetLightSliderMaxima(int brightnessMax, int speedMax) = 0;
  virtual void ClearKeyItems(KeyboardView view) = 0;
  // The picture's rectangle in the page, its file ("keyboard\" + image) and its size.
  virtual void SetKeyboardPicture(KeyboardView view, const LayoutRect& rect, const std::wstring& image,
                                  int width, int height) = 0;
  virtual void AddKeyItem(KeyboardView view, const KeyItem& item) = 0;
};

class KeyboardDef {
 public:
  static constexpr int kGridRows = 8;
  static constexpr int kGridCols = 32;
  static constexpr uint8_t kEmptyCell = 0xFF;

  KeyboardDef(ILayoutHost& host, const ProductConfig& config, std::wstring programFolder);

  // Makes a keyboard model current: opens its database (closing the previous one) and
  // loads its layout. A model that is not configured opens no database. A layout that
  // cannot be loaded leaves the views empty and every key without a position.
  void SelectDeviceType(int deviceType);
  // Loads a layout file; false when it cannot be read, is ill-formed or has no root
  // "device.info" (the key table, grid and views are then emptied).
  bool LoadLayout(const std::wstring& path);

  int CurrentDeviceType() const { return m_deviceType; }
  const std::wstring& CurrentModelName() const { return m_modelName; }
  // The key's position in the keyboard's key tables; -1 when the layout has no such key.
  // The key map and the colour tables share these positions.
  int KeyPosition(int code) const;
  const std::map<int, int>& KeyPositions() const { return m_keyPositions; }
  // The key code in a grid cell, kEmptyCell when empty or outside the grid.
  uint8_t GridCell(int row, int col) const;
  int GridRowCount() const { return m_rowCount; }
  int GridColCount() const { return m_colCount; }

  uint8_t PageFlags() const { return m_pageFlags; }
  bool SleepTimeEnabled() const { return m_sleepTime; }
  bool RgbKeyboard() const { return m_rgbKeyboard; }
  int DefaultLightMode() const { return m_defaultMode; }
  int DefaultBrightness() const { return m_defaultBrightness; }
  int DefaultSpeed() const { return m_defaultSpeed; }
  int BrightnessMax() const { return m_brightnessMax; }
  int SpeedMax() const { return m_speedMax; }
  const std::vector<LightModeDef>& LightModes() const { return m_lightModes; }
  const std::wstring& FirmwareVersion() const { return m_firmwareVersion; }
  const std::wstring& FirmwareFile() const { return m_firmwareFile; }
  const std::wstring& FirmwareUrl() const { return m_firmwareUrl; }
  bool ShowsUpgradeButton() const { return !m_firmwareVersion.empty() && !m_firmwareFile.empty(); }

 private:
  // The views that the current page flags enable.
  std::vector<KeyboardView> EnabledViews() const;
  // Empties the key positions, the grid, its counts and the key items of `views`.
  void ClearKeyTable(const std::vector<KeyboardView>& views);

  ILayoutHost& m_host;
  const ProductConfig& m_config;
  std::wstring m_programFolder;

  int m_deviceType = 0;
  std::wstring m_modelName;
  uint8_t m_pageFlags = 0x7F;
  bool m_sleepTime = false;
  bool m_rgbKeyboard = false;
  int m_defaultMode = 0;
  int m_defaultBrightness = 0;
  int m_defaultSpeed = 0;
  int m_brightnessMax = 0;
  int m_speedMax = 0;
  std::vector<LightModeDef> m_lightModes;
  std::wstring m_firmwareVersion;
  std::wstring m_firmwareFile;
  std::wstring m_firmwareUrl;
  std::map<int, int> m_keyPositions;  // key code -> key_index
  uint8_t m_grid[kGridRows][kGridCols];
  int m_rowCount = 0;
  int m_colCount = 0;
};
