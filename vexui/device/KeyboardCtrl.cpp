// KeyboardCtrl: items, colours, input, the light tick and the five pictures.
#include "vexui/device/KeyboardCtrl.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vexui/core/CKeyboardTips.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MRender.h"
#include "vexui/core/Manager.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/Clock.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/Window.h"

namespace VexUI {

namespace {

// FillTile and DrawBand unpack these constants with alpha in the top byte, then red, green and
// blue. The tile, text and shadow values serve mode 100's DrawNames; the outline value serves mode
// 101's outlines.
constexpr uint32_t kTileArgb = 0xFF007ACC;
constexpr uint32_t kTextArgb = 0xFFFFFFFF;
constexpr uint32_t kShadowArgb = 0xFF505050;
constexpr uint32_t kOutlineArgb = 0xFFFFFFFF;
constexpr uint32_t kBandArgb = 0xFF4CFF29;
// The same radius is used for the tile masks, where it is capped at half the tile's shorter side,
// and for the pick-mode outlines.
constexpr int kTileRadius = 12;
constexpr int kOutlineWidth = 2;
constexpr int kIconBand = 20;  // the bottom part of a tile that holds its icon under a name

// The factory's text argument and its last integer are dropped; `a` becomes the visible flag.
MControl* MakeKeyboardCtrl(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new KeyboardCtrl(parent, id, rect, a);
}

// Registering at static initialisation lets ControlFactory create the view by name. The
// constructor's (void) read keeps the variable referenced.
const bool g_registered = ControlFactory::Register(L"KeyboardCtrl", MakeKeyboardCtrl);

// A picture by a path as the application passes it: an absolute file, or a name under the
// skin folder ("keyboard\board.png").
std::unique_ptr<Surface> LoadPicture(const std::wstring& path) {
  // An empty path gives no surface, so "" means no icon for AddKeyItem and no picture for
  // SetKeyboardImage.
  if (path.empty()) return nullptr;
  // Only a leading '/' counts as absolute. Any other path, including one with backslashes, is
  // resolved by Manager::GetSkinPath, and its UTF-8 result is widened again.
  if (path[0] == L'/') return MRender::LoadImageFromFile(path);
  return MRender::LoadImageFromFile(WideFromUtf8(Manager::GetSkinPath(path)));
}

// For example, rect (10,20,50,60) moved by (6,6) gives (16,26,56,66).
CRect Moved(const CRect& r, const CPoint& by) {
  return CRect(r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y);
}

}  // namespace

KeyboardCtrl::KeyboardCtrl(MObject* parent, UINT id, const CRect& rect, int visible)
    : MPanel(parent, id, rect, visible) {
  (void)g_registered;
  // Quick clicks on keys are clicks: a second press within the double-click time arrives
  // as a press (and is released), not as a double click the view would drop.
  m_bDblClk = 0;
}

KeyboardCtrl::~KeyboardCtrl() = default;

// --- lifecycle ---

void KeyboardCtrl::InitControl(PaintManager* manager) {
  // The base runs first, so the bars have the manager before the timer flag and the tick are set.
  MPanel::InitControl(manager);
  m_bRunTimer = 1;
  // SetManager runs InitControl again; a second entry in the tick list would tick twice.
  if (manager && manager != m_tickManager) {
    m_tickManager = manager;
    AddMTimer();
  }
  SetControlRect(m_rect);
}

// --- items ---

int KeyboardCtrl::AddKeyItem(const std::wstring& name, const std::wstring& desc, DWORD code, const CRect& rect,
                             const std::wstring& iconPath) {
  // The file is read before the lock is taken: drawing waits for nothing but memory.
  std::shared_ptr<Surface> icon = LoadPicture(iconPath);
  CriticalLock lock(m_itemsLock);
  Item item;
  // The index equals the item's position in m_items. HitTestLocked returns it, and the code map
  // and m_select point at it. This holds because items are only appended or cleared as a whole.
  item.info.index = static_cast<int>(m_items.size());
  item.info.code = code;
  item.info.name = name;
  item.info.desc = desc;
  item.info.rect = rect;
  // The icon's size is copied into KEY_INFO so DrawNames can centre the icon and GetKeyItems
  // copies carry its size.
  if (icon) {
    item.info.iconWidth = icon->Width();
    item.info.iconHeight = icon->Height();
    item.icon = std::move(icon);
  }
  // emplace never overwrites. A later item with the same code is reached only by index (hit test,
  // selection, walks), never by the per-code calls.
  m_byCode.emplace(code, item.info.index);  // keeps the first item with the code
  m_items.push_back(std::move(item));
  return m_items.back().info.index;
}

void KeyboardCtrl::ClearItem() {
  // Hover and selection are reset together with the list, so neither keeps an index into items
  // that no longer exist.
  CriticalLock lock(m_itemsLock);
  m_items.clear();
  m_byCode.clear();
  m_hover = m_select = -1;
  m_tileMasks.clear();  // the next layout has sizes of its own
}

std::vector<KEY_INFO> KeyboardCtrl::GetKeyItems() {
  CriticalLock lock(m_itemsLock);
  std::vector<KEY_INFO> out;
  out.reserve(m_items.size());
  // Only the KEY_INFO values are copied; the icon surfaces stay with the items.
  for (const Item& item : m_items) out.push_back(item.info);
  return out;
}

int KeyboardCtrl::GetItemCount() {
  CriticalLock lock(m_itemsLock);
  return static_cast<int>(m_items.size());
}

// The caller holds m_itemsLock. The pointer is good only while it is held, since an append may
// reallocate m_items and ClearItem frees it.
KeyboardCtrl::Item* KeyboardCtrl::FindLocked(DWORD code) {
  auto it = m_byCode.find(code);
  return it == m_byCode.end() ? nullptr : &m_items[it->second];
}

CRect KeyboardCtrl::WindowRect(const KEY_INFO& item) const {
  // For example, with offset (6,6), the control at (100,40) and an item left edge of 10, the
  // window left edge is 116.
  return Moved(item.rect, CPoint(m_offset.x + m_rect.left, m_offset.y + m_rect.top));
}

int KeyboardCtrl::HitTestLocked(const CPoint& point) const {
  // The scan runs in list order, so where rectangles overlap the item added first wins.
  for (const Item& item : m_items)
    if (WindowRect(item.info).PtInRect(point)) return item.info.index;
  return -1;
}

// --- picture and mode ---

void KeyboardCtrl::SetKeyboardImage(const std::wstring& path) {
  // The file is read before the lock is taken. A failed load stores null, which removes any
  // previous picture.
  std::unique_ptr<Surface> picture = LoadPicture(path);
  {
    CriticalLock lock(m_itemsLock);
    m_picture = std::move(picture);
  }
  Redraw();
}

int KeyboardCtrl::HasKeyboardImage() {
  CriticalLock lock(m_itemsLock);
  return m_picture ? 1 : 0;
}

void KeyboardCtrl::SetWidthAndHeight(int width, int height) {
  {
    CriticalLock lock(m_itemsLock);
    m_imageWidth = width;
    m_imageHeight = height;
    // Without a rectangle the offset is kept, initially (6,6). For example, a control 800 wide
    // with a picture 700 wide gives x 50. A wider picture gives a negative offset, truncated
    // toward zero: 700 wide with 701 gives 0.
    if (!m_rect.IsRectEmpty()) {
      m_scale = 1.0;
      m_offset = CPoint((m_rect.Width() - width) / 2, 0);
    }
  }
  Redraw();
}

CPoint KeyboardCtrl::GetImageOffset() {
  CriticalLock lock(m_itemsLock);
  return m_offset;
}

void KeyboardCtrl::SetKeyboardCtrlMode(int mode) {
  // m_mode is atomic, so it is stored without the lock; the tick and the paint pass read it.
  m_mode = mode;
  Redraw();
}

// --- colours ---

void KeyboardCtrl::SetKeyColor(DWORD code, COLORREF color) {
  CriticalLock lock(m_itemsLock);
  if (Item* item = FindLocked(code)) item->info.color = color;
}

COLORREF KeyboardCtrl::GetKeyColor(DWORD code) {
  CriticalLock lock(m_itemsLock);
  const Item* item = FindLocked(code);
  return item ? item->info.color : 0;
}

void KeyboardCtrl::ResetAllItemsColor(COLORREF color) {
  {
    CriticalLock lock(m_itemsLock);
    for (Item& item : m_items) item.info.color = color;
  }
  Redraw();
}

void KeyboardCtrl::SetLightModeColor(int multicolour, COLORREF color) {
  ResetAllItemsColor(multicolour ? 0xFFFFFF : color);
}

void KeyboardCtrl::SetCustomColor(COLORREF color) {
  CriticalLock lock(m_itemsLock);
  m_customColor = color;
}

void KeyboardCtrl::SetAllSelectColor(COLORREF color) {
  {
    CriticalLock lock(m_itemsLock);
    // m_select is compared with info.index, which is the item's position, so the selected item is
    // found without a lookup.
    for (Item& item : m_items)
      if (item.info.checked || item.info.index == m_select) item.info.color = color;
  }
  Redraw();
}

void KeyboardCtrl::SetMusicBrightness(int brightness) {
  {
    CriticalLock lock(m_itemsLock);
    // An unchanged brightness returns before touching any colour, so colours the application set
    // since the last change survive repeated calls. The lock guard releases on return, and no
    // redraw is requested.
    if (brightness == m_musicBrightness) return;
    m_musicBrightness = brightness;
    for (Item& item : m_items) item.info.color = 0xFFFF00;
  }
  Redraw();
}

// --- checks, selection, texts ---

void KeyboardCtrl::SetKeyCheck(DWORD code, int state) {
  CriticalLock lock(m_itemsLock);
  if (Item* item = FindLocked(code)) item->info.checked = state;
}

void KeyboardCtrl::ResetAllItemCheck(int state) {
  {
    CriticalLock lock(m_itemsLock);
    // Clearing m_select as well drops the selected key's outline and keeps it out of a later
    // SetAllSelectColor.
    for (Item& item : m_items) item.info.checked = state;
    m_select = -1;
  }
  Redraw();
}

int KeyboardCtrl::GetCheckItemCount() {
  CriticalLock lock(m_itemsLock);
  return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const Item& i) { return i.info.checked; }));
}

void KeyboardCtrl::SetSelectItem(int index) {
  CriticalLock lock(m_itemsLock);
  m_select = index;
}

int KeyboardCtrl::GetSelectItem() {
  CriticalLock lock(m_itemsLock);
  return m_select;
}

int KeyboardCtrl::GetHoverItem() {
  CriticalLock lock(m_itemsLock);
  return m_hover;
}

void KeyboardCtrl::SetKeyDesc(DWORD code, const std::wstring& text) {
  CriticalLock lock(m_itemsLock);
  // The chained assignment sets desc first and then copies it into name, so both end up equal to
  // text.
  if (Item* item = FindLocked(code)) item->info.name = item->info.desc = text;
}

void KeyboardCtrl::SetTipKey(DWORD code, const std::wstring& title, const std::wstring& text) {
  CriticalLock lock(m_itemsLock);
  if (Item* item = FindLocked(code)) {
    item->info.tipTitle = title;
    item->info.tipText = text;
  }
}

void KeyboardCtrl::ResetTipKey() {
  CriticalLock lock(m_itemsLock);
  // The comma operator clears both tip strings of every item.
  for (Item& item : m_items) item.info.tipTitle.clear(), item.info.tipText.clear();
}

DWORD KeyboardCtrl::GetCurrentKeyValue() {
  CriticalLock lock(m_itemsLock);
  return m_currentKey;
}

// --- light preview ---

void KeyboardCtrl::SetLightSpeed(int speed) {
  CriticalLock lock(m_itemsLock);
  // For example, speed 2 gives 3 ticks per frame. A speed of -1 or 7 gives 1, so every tick
  // advances a frame.
  m_speedTicks = speed >= 0 && speed <= 3 ? 5 - speed : 1;
}

int KeyboardCtrl::GetLightSpeedTicks() {
  CriticalLock lock(m_itemsLock);
  return m_speedTicks;
}

void KeyboardCtrl::SetLightModeData(const uint8_t* data, int length) {
  CriticalLock lock(m_itemsLock);
  const int count = static_cast<int>(m_items.size());
  m_lightStride = count;
  // The frame count is length / item count, and any remainder is dropped. With 104 items, length
  // 520 or 530 both give 5 frames and 520 copied bytes. A length below the item count gives 0
  // frames, and mode 102 then never advances.
  m_lightFrames = count > 0 && data && length > 0 ? length / count : 0;
  m_lightData.assign(data, data + (m_lightFrames > 0 ? static_cast<size_t>(m_lightFrames) * count : 0));
  // New data always starts at frame 0 with a fresh tick count.
  m_lightFrame = 0;
  m_lightTicks = 0;
}

int KeyboardCtrl::GetLightFrameCount() {
  CriticalLock lock(m_itemsLock);
  return m_lightFrames;
}

int KeyboardCtrl::GetLightFrame() {
  CriticalLock lock(m_itemsLock);
  return m_lightFrame;
}

int KeyboardCtrl::OnControlTimer() {
  {
    CriticalLock lock(m_itemsLock);
    if (m_mode.load() != kModeLightPreview || m_lightFrames == 0) return 0;
    // A frame advances only once m_speedTicks ticks have passed. For example, with 3 ticks and 5
    // frames, every third tick redraws and frame 4 wraps to 0. Returning 1 marks only the ticks
    // that redraw.
    if (++m_lightTicks < m_speedTicks) return 0;
    m_lightTicks = 0;
    m_lightFrame = (m_lightFrame + 1) % m_lightFrames;
  }
  Redraw();
  return 1;
}

// --- tips ---

void KeyboardCtrl::EnableKBTips(int on) {
  // Turning tips off hides an open tip. Turning them on shows nothing until a later hover.
  m_bTips = on;
  if (!on) HideTip();
}

void KeyboardCtrl::ShowTip(int index) {
  if (!m_bTips || !m_pManager || !Port::IsWindow(m_pManager->GetPaintWnd())) return;
  std::wstring title, text, value;
  CRect key;
  {
    CriticalLock lock(m_itemsLock);
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    const KEY_INFO& item = m_items[index].info;
    title = item.desc;
    // An item without tip texts shows the control's m_title as the second line, with an empty
    // value.
    if (item.tipTitle.empty() && item.tipText.empty()) {
      text = m_title;
    } else {
      text = item.tipTitle;
      value = item.tipText;
    }
    // The strings and rectangle are copied under the lock, so the tips window is only touched
    // after it is released.
    key = WindowRect(item);
  }
  // The tips window is created on the first tip, as a child of the paint window, and kept for the
  // control's life.
  if (!m_tips) {
    m_tips = std::make_unique<CKeyboardTips>();
    m_tips->Create(m_pManager->GetPaintWnd(), L"KeyboardTip Window", 0x96000080, 0, CRect());
    m_tips->LoadBKImage(L"img_tip_bk.png");
  }
  // A key without a description has nothing to show; the tips window would keep the last
  // key's texts.
  if (title.empty()) {
    m_tips->ShowWindow(SW_HIDE);
    return;
  }
  // The tip is anchored at the top centre of the key, converted from window to screen coordinates.
  POINT anchor{key.left + key.Width() / 2, key.top};
  Port::ClientToScreen(m_pManager->GetPaintWnd(), anchor);
  m_tips->SetAirBladderMsg(title, text, value, CPoint(anchor));
  m_tips->ShowWindow(SW_SHOW);
}

void KeyboardCtrl::HideTip() {
  if (m_tips) m_tips->ShowWindow(SW_HIDE);
}

// --- input ---

int KeyboardCtrl::OnControlMouseMove(UINT, const CPoint& point) {
  // While a right-button drag with frame selection is on, moves only track the band; hover and
  // tips are left alone.
  if (m_rightDown && m_bFrameSelect) return TrackBand(point);
  int hover, shown;
  {
    CriticalLock lock(m_itemsLock);
    shown = m_hover;
    // The hovered item is tested first, so a pointer over overlapping items stays on the one
    // already hovered rather than jumping to the earliest.
    hover = m_hover >= 0 && m_hover < static_cast<int>(m_items.size()) &&
                    WindowRect(m_items[m_hover].info).PtInRect(point)
                ? m_hover
                : HitTestLocked(point);
    m_hover = hover;
  }
  // The tip appears only when hover is unchanged. The first move onto a key redraws and hides any
  // tip; the next move inside the same key shows it.
  if (hover >= 0 && hover == shown) {
    ShowTip(hover);
    return 0;
  }
  HideTip();
  if (hover == shown) return 0;
  Redraw();
  return 1;
}

int KeyboardCtrl::OnControlLButtonDown(UINT, const CPoint& point) {
  {
    CriticalLock lock(m_itemsLock);
    // The item under the press is the hovered one; a press that came without a move
    // before it (a touch) finds it all the same.
    m_hover = HitTestLocked(point);
    // The selection follows the press, so a press on a gap clears it to -1.
    m_select = m_hover;
  }
  Redraw();
  return 1;
}

int KeyboardCtrl::OnControlLButtonUp(UINT, const CPoint& point) {
  // A release outside the control reports nothing and keeps m_select and m_currentKey.
  if (!m_rect.PtInRect(point)) return 0;
  int index = -1;
  DWORD code = 0;
  bool toggled = false;
  {
    CriticalLock lock(m_itemsLock);
    // The report uses the item selected at the press, not the one under the release: press key A,
    // release over key B, and A is reported.
    if (m_select >= 0 && m_select < static_cast<int>(m_items.size())) {
      KEY_INFO& item = m_items[m_select].info;
      index = item.index;
      code = item.code;
      if (m_mode.load() == kModePaint) {
        // Each click toggles the key: any nonzero colour becomes 0, and 0 becomes m_customColor.
        // For example, a key at the initial colour goes to 0, then to 255 by default.
        item.color = item.color ? 0 : m_customColor;
        toggled = true;
      }
    }
    // m_currentKey becomes 0 when no item was selected.
    m_currentKey = code;
  }
  if (toggled) Redraw();
  // The notification is sent after the lock is released. Index -1 is sent as a WPARAM cast of -1.
  SendMessageW(CN_CLICKED, static_cast<WPARAM>(index), static_cast<LPARAM>(code));
  return 1;
}

int KeyboardCtrl::OnControlRButtonDown(UINT, const CPoint& point) {
  m_rightDown = true;
  m_bandShown = false;
  // m_bandShown stays false until a move exceeds kBandStep, so a plain right click is still a
  // click.
  m_bandStart = m_bandEnd = point;
  return 1;
}

int KeyboardCtrl::TrackBand(const CPoint& point) {
  // Distance is measured from the last accepted point, so a slow drag still advances once it adds
  // up to more than 20 pixels. From (100,100), a move to (115,110) is ignored and (125,100) is
  // taken.
  if (std::abs(point.x - m_bandEnd.x) <= kBandStep && std::abs(point.y - m_bandEnd.y) <= kBandStep) return 0;
  m_bandEnd = point;
  m_bandShown = true;
  const CRect band(std::min(m_bandStart.x, m_bandEnd.x), std::min(m_bandStart.y, m_bandEnd.y),
                   std::max(m_bandStart.x, m_bandEnd.x), std::max(m_bandStart.y, m_bandEnd.y));
  // One axis can pass the step while the other stays small: a 25 by 3 band is too small and
  // unchecks every key.
  const bool tooSmall = band.Width() < kBandMinimum || band.Height() < kBandMinimum;
  {
    CriticalLock lock(m_itemsLock);
    // Every item is rewritten, so the band replaces the checks rather than adding to them.
    for (Item& item : m_items) item.info.checked = !tooSmall && WindowRect(item.info).Intersects(band) ? 1 : 0;
  }
  Redraw();
  return 1;
}

int KeyboardCtrl::OnControlRButtonUp(UINT, const CPoint& point) {
  const bool pressed = m_rightDown;
  m_rightDown = false;
  // Ending a band redraws to erase it and sends notification 24 instead of a right click.
  if (m_bandShown) {
    m_bandShown = false;
    Redraw();
    SendMessageW(CN_KEYBOARD_VIEW, 0, 0);
    return 1;
  }
  if (!pressed) return 0;
  // The right click selects the item under the release point. A release without a press in this
  // control returns 0.
  return SelectAndReport(CN_RCLICKED, point);
}

int KeyboardCtrl::SelectAndReport(UINT notification, const CPoint& point) {
  int index;
  DWORD code = 0;
  {
    CriticalLock lock(m_itemsLock);
    // Selection and hover both move to the hit item. A gap gives -1 and code 0.
    index = m_select = m_hover = HitTestLocked(point);
    if (index >= 0) code = m_items[index].info.code;
    m_currentKey = code;
  }
  Redraw();
  SendMessageW(notification, static_cast<WPARAM>(index), static_cast<LPARAM>(code));
  return 1;
}

// --- drawing ---

void KeyboardCtrl::DrawControl(Surface& dc, const CRect&) {
  // When m_bUpdate is set, the cache is not rebuilt and the last one is copied as it is.
  if (!m_bUpdate) {
    // The pause the view has always taken before it draws. Pause, not Sleep: this runs
    // under the window's list locks, which a tick waiting to be redrawn needs.
    Port::Clock::Pause(1);
    UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    CopyBackgroundToCache(dc);
    // The lock is scoped to this block, so it is released before the cache is copied to the
    // target.
    CriticalLock lock(m_itemsLock);
    const int mode = m_mode.load();
    if (mode == kModeNames) {
      DrawNames(m_cache);
    } else if (mode >= kModePick && mode <= kModeLive && m_picture) {
      // One context for the picture and every tile of the redraw; a context per tile cost
      // more than the tiles.
      m_cache.Flush();
      cairo_t* cr = cairo_create(m_cache.GetCairoSurface());
      DrawPicture(cr);
      if (mode == kModeLightPreview) DrawLightTiles(cr);
      if (mode == kModePaint || mode == kModeLive) DrawColourTiles(cr);
      cairo_destroy(cr);
      m_cache.MarkDirty();
      // The outlines and the band are drawn through Surface after MarkDirty, outside the shared
      // context.
      if (mode == kModePick) {
        DrawOutlines(m_cache);
        DrawBand(m_cache);
      }
    }
  }
  CopyCacheToTarget(dc);
}

void KeyboardCtrl::DrawPicture(cairo_t* cr) {
  m_picture->Flush();
  // The picture is painted unscaled at m_offset; m_scale plays no part here.
  cairo_set_source_surface(cr, m_picture->GetCairoSurface(), m_offset.x, m_offset.y);
  cairo_paint(cr);
}

void KeyboardCtrl::MaskDeleter::operator()(cairo_surface_t* mask) const { cairo_surface_destroy(mask); }

cairo_surface_t* KeyboardCtrl::TileMask(int width, int height) {
  // The width goes in the high 32 bits and the height in the low ones: 40x36 gives (40<<32)|36.
  const uint64_t key = static_cast<uint64_t>(width) << 32 | static_cast<uint32_t>(height);
  auto it = m_tileMasks.find(key);
  if (it != m_tileMasks.end()) return it->second.get();
  // An A8 surface holds coverage only, so one mask serves every colour.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(mask);
  // The rounded rectangle the toolkit fills everywhere else, at the origin: an integer
  // offset moves coverage exactly.
  const double w = width, h = height;
  // For example, a 20x16 tile gets r = 8, so its short sides become full half-circles.
  const double r = std::min({static_cast<double>(kTileRadius), w / 2, h / 2});
  cairo_new_sub_path(cr);
  // The four quarter arcs run top-right, bottom-right, bottom-left, top-left, and close_path adds
  // the straight edges.
  cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
  cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
  cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  // The map owns the mask, and MaskDeleter destroys it when ClearItem empties the map or the
  // control goes.
  return m_tileMasks.emplace(key, std::unique_ptr<cairo_surface_t, MaskDeleter>(mask)).first->second.get();
}

void KeyboardCtrl::FillTile(cairo_t* cr, const CRect& tile, uint32_t argb) {
  // An empty tile or zero alpha draws nothing and never creates a zero-sized mask. In mode 102, a
  // 0 byte hides the key's tile.
  if (tile.IsRectEmpty() || !(argb >> 24)) return;
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
  cairo_mask_surface(cr, TileMask(tile.Width(), tile.Height()), tile.left, tile.top);
}

void KeyboardCtrl::DrawNames(Surface& cache) {
  // The size is 10 * m_scale truncated, which is 10 at scale 1.
  const TextFont font{GetFontFamily(), static_cast<int>(10 * m_scale), m_fontStyle};
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  for (const Item& item : m_items) {
    CRect tile = Moved(item.info.rect, m_offset);
    // Shrinking the tile by one pixel on each side leaves a gap between neighbouring keys.
    tile.Deflate(1);
    cache.FillRect(tile, kTileArgb);
    const bool hasIcon = item.icon != nullptr;
    const std::wstring& name = item.info.name;
    if (!name.empty()) {
      CRect box = tile;
      // With an icon, the name is centred above the bottom band that holds the icon.
      if (hasIcon) box.bottom -= kIconBand;
      CRect shadow = box;
      // The shadow is drawn first, one pixel down and right, so the text covers it.
      shadow.Offset(1, 1);
      MRender::DrawTextW(cache, shadow, name, kShadowArgb, font, format);
      MRender::DrawTextW(cache, box, name, kTextArgb, font, format);
    }
    if (!hasIcon) continue;
    const int w = item.info.iconWidth, h = item.info.iconHeight;
    const int x = tile.left + (tile.Width() - w) / 2;
    // For example, a tile 48 high at top 0 puts a named item's icon at y 28; without a name the
    // icon is centred.
    const int y = name.empty() ? tile.top + (tile.Height() - h) / 2 : tile.bottom - kIconBand;
    // The icon is drawn at its own size: in a 40-wide tile, a 20-wide icon starts 10 pixels in.
    cache.BlendFrom(*item.icon, 0, 0, x, y, w, h);
  }
}

void KeyboardCtrl::DrawOutlines(Surface& cache) {
  for (const Item& item : m_items) {
    const int i = item.info.index;
    // A key is outlined when it is checked, hovered or selected.
    if (!item.info.checked && i != m_hover && i != m_select) continue;
    MRender::DrawRoundRectange(cache, Moved(item.info.rect, m_offset), kTileRadius, 0, kOutlineArgb, kOutlineWidth);
  }
}

void KeyboardCtrl::DrawBand(Surface& cache) {
  if (!m_bandShown) return;
  // The band is kept in window coordinates; subtracting the control origin gives cache
  // coordinates.
  const double x0 = std::min(m_bandStart.x, m_bandEnd.x) - m_rect.left;
  const double y0 = std::min(m_bandStart.y, m_bandEnd.y) - m_rect.top;
  const double w = std::abs(m_bandEnd.x - m_bandStart.x), h = std::abs(m_bandEnd.y - m_bandStart.y);
  cairo_t* cr = cairo_create(cache.GetCairoSurface());
  const double dash[] = {2.0, 2.0};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, ((kBandArgb >> 16) & 0xFF) / 255.0, ((kBandArgb >> 8) & 0xFF) / 255.0,
                        (kBandArgb & 0xFF) / 255.0, (kBandArgb >> 24) / 255.0);
  // The one-pixel inset keeps the 2-pixel stroke inside the band.
  cairo_rectangle(cr, x0 + 1, y0 + 1, w - 2, h - 2);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cache.MarkDirty();
}

void KeyboardCtrl::DrawLightTiles(cairo_t* cr) {
  for (const Item& item : m_items) {
    const int i = item.info.index;
    uint32_t alpha = 255;
    // The byte is at frame * stride + index: stride 104, frame 2, item 5 reads byte 213. With no
    // frames, or an item past the stride, alpha stays 255.
    if (m_lightFrames > 0 && i < m_lightStride)
      alpha = m_lightData[static_cast<size_t>(m_lightFrame) * m_lightStride + i];
    FillTile(cr, Moved(item.info.rect, m_offset), (alpha << 24) | 0x00FFFF);
  }
}

void KeyboardCtrl::DrawColourTiles(cairo_t* cr) {
  for (const Item& item : m_items)
    FillTile(cr, Moved(item.info.rect, m_offset), MRender::ArgbFromColorRef(item.info.color));
}

}  // namespace VexUI
