// KeyboardCtrl: the keyboard view. A picture of the keyboard with one clickable item per
// key drawn over it; its mode decides what it is for: 100 key names on plain tiles, 101
// picking keys (outlines on the picture, rubber-band selection), 102 a light preview
// animated on the window's tick, 103 painting each key's colour, 104 live colours (music,
// screen). Any other mode, and modes 101-104 without a picture, show the background only.
// The view only draws and reports: 2 after a left click (index or -1, code or 0), 5 after
// a right click without a band (index, code), 24 when a band selection ends.
//
// Items are added by the application through AddKeyItem (the toolkit knows nothing of
// layout files) and handed out as values (GetKeyItems), never as pointers: a layout
// reload frees the items while the device worker may still be reading what it got.
//
// Threads. The device worker sets colours and redraws, the audio capture thread resets
// colours, the timer thread ticks mode 102, the UI thread draws, takes input and reloads
// layouts. Every access to the items, the light data and the hovered and selected item
// takes m_itemsLock. That lock is the innermost of all: the paint pass takes it inside the
// window's (or the parent panel's) list locks, so nothing requests a redraw while holding
// it (a redraw request takes those list locks, and the other order deadlocks). The band,
// the pressed buttons and the tips window belong to the UI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vexui/core/CriticalSection.h"
#include "vexui/core/MPanel.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace VexUI {

class CKeyboardTips;

// One key of the view, as a value.
struct KEY_INFO {
  int index = -1;      // position in the item list
  DWORD code = 0;      // the key's code, which every per-key call names it by
  std::wstring name;   // drawn on the key in mode 100
  std::wstring desc;   // the application's description (the tip's first line)
  std::wstring tipTitle;
  std::wstring tipText;
  CRect rect;          // in picture coordinates
  int checked = 0;     // part of a group selection
  COLORREF color = 0x0000E1FF;
  int iconWidth = 0;
  int iconHeight = 0;
};

class KeyboardCtrl : public MPanel {
 public:
  static constexpr int kModeNames = 100;
  static constexpr int kModePick = 101;
  static constexpr int kModeLightPreview = 102;
  static constexpr int kModePaint = 103;
  static constexpr int kModeLive = 104;
  static constexpr COLORREF kInitialKeyColor = 0x0000E1FF;
  // A band follows the pointer in steps of more than this many pixels.
  static constexpr int kBandStep = 20;
  // A band narrower or lower than this selects nothing.
  static constexpr int kBandMinimum = 6;

  KeyboardCtrl(MObject* parent, UINT id, const CRect& rect, int visible);
  ~KeyboardCtrl() override;

  // --- MControl operations ---
  // The bars get the manager; the control runs its timer and joins the window's tick
  // (once per manager); the rectangle is applied again.
  void InitControl(PaintManager* manager) override;
  void DrawControl(Surface& dc, const CRect& clip) override;
  // Timer thread: advances mode 102's frame every light-speed ticks.
  int OnControlTimer() override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlRButtonDown(UINT flags, const CPoint& point) override;
  int OnControlRButtonUp(UINT flags, const CPoint& point) override;

  // --- items ---
  // Appends a key (checked 0, the initial colour); a non-empty icon path is loaded (a
  // relative one under the skin folder). Returns its index.
  int AddKeyItem(const std::wstring& name, const std::wstring& desc, DWORD code, const CRect& rect,
                 const std::wstring& iconPath);
  void ClearItem();
  // A snapshot of every item's values.
  std::vector<KEY_INFO> GetKeyItems();
  int GetItemCount();

  // --- picture and mode ---
  // Loads the picture (a relative path under the skin folder); one that does not load
  // leaves no picture.
  void SetKeyboardImage(const std::wstring& path);
  int HasKeyboardImage();
  // The picture's size; with a rectangle, the picture is centred across the control at its
  // top (scale 1).
  void SetWidthAndHeight(int width, int height);
  CPoint GetImageOffset();
  void SetKeyboardCtrlMode(int mode);
  int GetKeyboardCtrlMode() const { return m_mode.load(); }

  // --- colours (any thread) ---
  // The first item with the code; nothing for an unknown code, and no redraw.
  void SetKeyColor(DWORD code, COLORREF color);
  // 0 for an unknown code.
  COLORREF GetKeyColor(DWORD code);
  void ResetAllItemsColor(COLORREF color);
  // White (0xFFFFFF) for every key when multicolour, else the colour.
  void SetLightModeColor(int multicolour, COLORREF color);
  // The colour a click in mode 103 gives a dark key.
  void SetCustomColor(COLORREF color);
  // The selected and every checked key.
  void SetAllSelectColor(COLORREF color);
  // A new brightness turns every key 0xFFFF00.
  void SetMusicBrightness(int brightness);

  // --- checks, selection, texts ---
  void SetKeyCheck(DWORD code, int state);
  void ResetAllItemCheck() { ResetAllItemCheck(0); }
  void ResetAllItemCheck(int state);
  int GetCheckItemCount();
  void SetSelectItem(int index);
  int GetSelectItem();
  int GetHoverItem();
  // Both the name and the description of the first item with the code.
  void SetKeyDesc(DWORD code, const std::wstring& text);
  void SetTipKey(DWORD code, const std::wstring& title, const std::wstring& text);
  void ResetTipKey();
  DWORD GetCurrentKeyValue();

  // --- light preview (mode 102) ---
  // Ticks per frame: speed 0 -> 5, 1 -> 4, 2 -> 3, 3 -> 2, anything else -> 1.
  void SetLightSpeed(int speed);
  int GetLightSpeedTicks();
  // Per-frame alpha values, one per item: a copy is kept with its frame count, taken from
  // the item count of this call (no frames without items). Drawing gives alpha 255 to an
  // item the data does not cover (one added since).
  void SetLightModeData(const uint8_t* data, int length);
  int GetLightFrameCount();
  int GetLightFrame();

  // --- options ---
  void EnableFrameSelect(int on) { m_bFrameSelect = on; }
  void EnableKBTips(int on);
  CKeyboardTips* GetTipsWindow() const { return m_tips.get(); }

 private:
  struct Item {
    KEY_INFO info;
    std::shared_ptr<Surface> icon;
  };

  // The item's rectangle in window coordinates.
  CRect WindowRect(const KEY_INFO& item) const;
  // Under m_itemsLock: the first item under the window point, or -1; the first item with
  // the code, or null.
  int HitTestLocked(const CPoint& point) const;
  Item* FindLocked(DWORD code);
  // A redraw of the whole control; never with m_itemsLock held.
  void Redraw() { UpdateControl(1, 0); }
  void DrawNames(Surface& cache);
  // The picture, and then the tiles, in the one Cairo context of a redraw.
  void DrawPicture(cairo_t* cr);
  void DrawOutlines(Surface& cache);
  void DrawLightTiles(cairo_t* cr);
  void DrawColourTiles(cairo_t* cr);
  void DrawBand(Surface& cache);
  // A tile is its rounded rectangle's coverage, drawn once per size, composited in the
  // tile's colour: a layout has a dozen sizes and a hundred keys.
  void FillTile(cairo_t* cr, const CRect& tile, uint32_t argb);
  cairo_surface_t* TileMask(int width, int height);
  // UI thread: the hovered key's tip, created on first use.
  void ShowTip(int index);
  void HideTip();
  int TrackBand(const CPoint& point);
  // Reports `code` with the item under `point` after selecting it.
  int SelectAndReport(UINT code, const CPoint& point);

  CriticalSection m_itemsLock;
  std::vector<Item> m_items;                 // m_itemsLock
  std::unordered_map<DWORD, int> m_byCode;   // m_itemsLock; code -> first item with it
  std::unique_ptr<Surface> m_picture;        // m_itemsLock
  int m_imageWidth = 0;                      // m_itemsLock
  int m_imageHeight = 0;                     // m_itemsLock
  CPoint m_offset{6, 6};                     // m_itemsLock
  double m_scale = 1.0;                      // m_itemsLock
  int m_hover = -1;                          // m_itemsLock
  int m_select = -1;                         // m_itemsLock
  COLORREF m_customColor = 255;              // m_itemsLock
  int m_musicBrightness = -1;                // m_itemsLock
  DWORD m_currentKey = 0;                    // m_itemsLock
  // Light animation (m_itemsLock): the data's frame stride is the item count of its call.
  std::vector<uint8_t> m_lightData;
  int m_lightStride = 0;
  int m_lightFrames = 0;
  int m_lightFrame = 0;
  int m_lightTicks = 0;
  int m_speedTicks = 1;
  std::atomic<int> m_mode{kModeNames};       // read by the tick
  struct MaskDeleter {
    void operator()(cairo_surface_t* mask) const;
  };
  // m_itemsLock (drawing holds it): tile masks by (width << 32 | height).
  std::unordered_map<uint64_t, std::unique_ptr<cairo_surface_t, MaskDeleter>> m_tileMasks;

  PaintManager* m_tickManager = nullptr;     // UI thread: the manager whose tick we joined
  // UI thread.
  int m_bFrameSelect = 0;
  int m_bTips = 0;
  std::unique_ptr<CKeyboardTips> m_tips;
  bool m_rightDown = false;
  bool m_bandShown = false;  // the band has followed the pointer at least once
  CPoint m_bandStart;
  CPoint m_bandEnd;
};

}  // namespace VexUI
