// KeyFuncControl: the built-in items, hover and tooltips, presses and the item drawing.
#include "vexui/device/KeyFuncControl.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/Manager.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/ImageLoader.h"
#include "vexui/port/Window.h"

namespace VexUI {

namespace {

// Factory callback for "KeyFuncControl". The text and last argument are ignored, and `a` is the
// visible flag.
MControl* MakeKeyFuncControl(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new KeyFuncControl(parent, id, rect, a);
}

const bool g_registered = ControlFactory::Register(L"KeyFuncControl", MakeKeyFuncControl);

// The function row: pictures under the skin folder, 43 wide on a 50-pixel pitch.
struct IconKey {
  const wchar_t* path;
  int code;
};
// Eighteen pictures, each paired with the code its item reports. Item n spans x = 50n to 50n+43,
// so the last one ends at 893.
constexpr IconKey kIconRow[] = {
    {L"icon//icon_pc.png", 249},          {L"icon//icon_cal.png", 242},
    {L"icon//icon_email.png", 240},       {L"icon//icon_multimedia.png", 232},
    {L"icon//icon_playpause.png", 238},   {L"icon//icon_stop.png", 236},
    {L"icon//icon_pre.png", 237},         {L"icon//icon_next.png", 239},
    {L"icon//icon_vol_down.png", 233},    {L"icon//icon_vol_up.png", 234},
    {L"icon//icon_vol_mute.png", 235},    {L"icon//icon_home.png", 241},
    {L"icon//icon_web_refresh.png", 246}, {L"icon//icon_web_stop.png", 245},
    {L"icon//icon_web_backward.png", 243}, {L"icon//icon_web_foreward.png", 244},
    {L"icon//icon_favorites.png", 248},   {L"icon//icon_web_search.png", 247},
};
constexpr int kIconPitch = 50;
constexpr int kIconWidth = 43;
constexpr int kIconHeight = 28;

// Ordinary keys: 36 x 28 on a 39-pixel pitch.
constexpr int kKeyWidth = 36;
constexpr int kKeyHeight = 28;
constexpr int kKeyPitch = 39;

struct Key {
  const wchar_t* text;
  int code;
};

}  // namespace

// The control starts with no items. InitItemInfo fills in the built-in layout.
KeyFuncControl::KeyFuncControl(MObject* parent, UINT id, const CRect& rect, int visible)
    : MPanel(parent, id, rect, visible) {
  (void)g_registered;
}

KeyFuncControl::~KeyFuncControl() { ClearItems(); }

// --- items ---

void KeyFuncControl::AddKeyItem(const std::wstring& text, int code, const CRect& rect,
                                const std::wstring& iconPath) {
  // The picture is loaded before the lock is taken. Only the push_back is guarded.
  auto item = std::make_unique<Item>();
  item->text = text;
  item->code = code;
  item->rect = rect;
  // An empty path leaves the item without an icon, so DrawItem shows its text instead.
  if (!iconPath.empty()) item->icon = Port::LoadImageFile(Manager::GetSkinPath(iconPath));
  CriticalLock lock(m_itemsLock);
  m_items.push_back(std::move(item));
}

void KeyFuncControl::InitItemInfo() {
  // Clearing first lets InitItemInfo run again without doubling the items.
  ClearItems();
  for (int n = 0; n < static_cast<int>(std::size(kIconRow)); ++n)
    AddKeyItem(L"", kIconRow[n].code, CRect(n * kIconPitch, 0, n * kIconPitch + kIconWidth, kIconHeight),
               kIconRow[n].path);
  // A run of ordinary keys from `left` on the row at `top`.
  auto run = [this](int top, int left, std::initializer_list<Key> keys) {
    for (const Key& k : keys) {
      AddKeyItem(k.text, k.code, CRect(left, top, left + kKeyWidth, top + kKeyHeight), L"");
      left += kKeyPitch;
    }
  };
  // A key of its own width (and height).
  auto key = [this](const wchar_t* text, int code, int left, int top, int right, int bottom) {
    AddKeyItem(text, code, CRect(left, top, right, bottom), L"");
  };
  // Row tops. The function row occupies 0..28 above r1.
  const int r1 = 38, r2 = 76, r3 = 109, r4 = 142, r5 = 175, r6 = 208;
  run(r1, 0, {{L"Esc", 41}});
  run(r1, 78, {{L"F1", 58}, {L"F2", 59}, {L"F3", 60}, {L"F4", 61}});
  run(r1, 260, {{L"F5", 62}, {L"F6", 63}, {L"F7", 64}, {L"F8", 65}});
  run(r1, 442, {{L"F9", 66}, {L"F10", 67}, {L"F11", 68}, {L"F12", 69}});
  run(r1, 616, {{L"Print", 70}, {L"Scroll Lock", 71}, {L"Pause", 72}});

  run(r2, 0, {{L"~", 53}});
  run(r2, 39, {{L"1", 30}, {L"2", 31}, {L"3", 32}, {L"4", 33}, {L"5", 34}, {L"6", 35}, {L"7", 36},
               {L"8", 37}, {L"9", 38}, {L"0", 39}, {L"-", 45}, {L"=", 46}});
  // Wider keys get their own rectangle. Back is 88 pixels wide, from 507 to 595.
  key(L"Back", 42, 507, r2, 595, r2 + kKeyHeight);
  run(r2, 616, {{L"Ins", 73}, {L"Home", 74}, {L"PgUp", 75}});
  run(r2, 750, {{L"NumLock", 83}, {L"/", 84}, {L"*", 85}, {L"-", 86}});

  key(L"Tab", 43, 0, r3, 75, r3 + kKeyHeight);
  run(r3, 78, {{L"Q", 20}, {L"W", 26}, {L"E", 8}, {L"R", 21}, {L"T", 23}, {L"Y", 28}, {L"U", 24},
               {L"I", 12}, {L"O", 18}, {L"P", 19}});
  key(L"[", 47, 468, r3, 503, r3 + kKeyHeight);
  key(L"]", 48, 507, r3, 542, r3 + kKeyHeight);
  key(L"\\", 49, 546, r3, 595, r3 + kKeyHeight);
  run(r3, 616, {{L"Del", 76}, {L"End", 77}, {L"PgDn", 78}});
  run(r3, 750, {{L"7", 95}, {L"8", 96}, {L"9", 97}});
  // This key's bottom of 170 reaches into the r4 row, so it spans two rows, 109..170.
  key(L"+", 87, 867, r3, 903, 170);

  key(L"Caps", 57, 0, r4, 85, r4 + kKeyHeight);
  run(r4, 88, {{L"A", 4}, {L"S", 22}, {L"D", 7}, {L"F", 9}, {L"G", 10}, {L"H", 11}, {L"J", 13},
               {L"K", 14}, {L"L", 15}, {L";", 51}, {L"'", 52}});
  key(L"Enter", 40, 517, r4, 595, r4 + kKeyHeight);
  run(r4, 750, {{L"4", 92}, {L"5", 93}, {L"6", 94}});

  key(L"Shift", 225, 0, r5, 101, r5 + kKeyHeight);
  run(r5, 104, {{L"Z", 29}, {L"X", 27}, {L"C", 6}, {L"V", 25}, {L"B", 5}, {L"N", 17}, {L"M", 16},
                {L",<", 54}, {L".>", 55}, {L"/?", 56}});
  key(L"Shift", 229, 494, r5, 595, r5 + kKeyHeight);
  run(r5, 655, {{L"Up", 82}});
  run(r5, 750, {{L"1", 89}, {L"2", 90}, {L"3", 91}});
  // Spans the r5 and r6 rows, 175..236, as the "+" key spans r3 and r4.
  key(L"Enter", 88, 867, r5, 903, 236);

  key(L"Ctrl", 224, 0, r6, 50, r6 + kKeyHeight);
  key(L"Win", 227, 53, r6, 103, r6 + kKeyHeight);
  key(L"Alt", 226, 106, r6, 156, r6 + kKeyHeight);
  key(L"Space", 44, 159, r6, 383, r6 + kKeyHeight);
  key(L"Alt", 230, 386, r6, 436, r6 + kKeyHeight);
  key(L"Win", 231, 439, r6, 489, r6 + kKeyHeight);
  key(L"App", 101, 492, r6, 542, r6 + kKeyHeight);
  key(L"Ctrl", 228, 545, r6, 595, r6 + kKeyHeight);
  run(r6, 616, {{L"Left", 80}, {L"Down", 81}, {L"Right", 79}});
  key(L"0", 98, 750, r6, 786, r6 + kKeyHeight);
  key(L".", 99, 789, r6, 864, r6 + kKeyHeight);
}

void KeyFuncControl::SetItemDesc(int code, const std::wstring& text) {
  // Only the first item with this code is changed. An unknown code changes nothing.
  CriticalLock lock(m_itemsLock);
  for (auto& item : m_items)
    if (item->code == code) {
      item->text = text;
      return;
    }
}

// The first pointer is ignored, and any null output is skipped. Returns false until a press has
// set a valid m_clickedIndex.
bool KeyFuncControl::GetCurItemData(int*, int* code, int* value2, int* value3, std::wstring* text) {
  CriticalLock lock(m_itemsLock);
  if (m_clickedIndex < 0 || m_clickedIndex >= static_cast<int>(m_items.size())) return false;
  const Item& item = *m_items[m_clickedIndex];
  if (code) *code = item.code;
  if (value2) *value2 = item.value2;
  if (value3) *value3 = item.value3;
  if (text) *text = item.text;
  return true;
}

void KeyFuncControl::SetItemCheckByItemData(int code, int value2, int value3) {
  {
    CriticalLock lock(m_itemsLock);
    // The clicked item is dropped, so only the checked state marks an item. A code of 0 leaves
    // nothing checked.
    m_clickedIndex = -1;
    m_checkedIndex = -1;
    if (code != 0) {
      for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const Item& item = *m_items[i];
        // All three values must match, and the first match wins.
        if (item.code == code && item.value2 == value2 && item.value3 == value3) {
          m_checkedIndex = i;
          break;
        }
      }
    }
  }
  UpdateControl(1, 0);
}

void KeyFuncControl::ClearItems() {
  CriticalLock lock(m_itemsLock);
  m_items.clear();
  // Every index is reset because it would otherwise name an item of the next layout.
  m_hoverIndex = m_clickedIndex = m_checkedIndex = m_tooltipIndex = -1;
}

int KeyFuncControl::GetItemCount() {
  CriticalLock lock(m_itemsLock);
  return static_cast<int>(m_items.size());
}

// `out` must not be null. The icon is not copied; out->icon is reset, so callers get the fields
// and rectangle only.
bool KeyFuncControl::GetItem(int index, Item* out) {
  CriticalLock lock(m_itemsLock);
  if (index < 0 || index >= static_cast<int>(m_items.size())) return false;
  const Item& item = *m_items[index];
  out->text = item.text;
  out->code = item.code;
  out->value2 = item.value2;
  out->value3 = item.value3;
  out->rect = item.rect;
  out->icon.reset();
  return true;
}

// --- control operations ---

void KeyFuncControl::InitControl(PaintManager* manager) {
  // The rectangle is set again once the manager is attached.
  MPanel::InitControl(manager);
  SetControlRect(m_rect);
}

LRESULT KeyFuncControl::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  return m_pParent ? m_pParent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

void KeyFuncControl::SetControlRect(const CRect& rect) { MPanel::SetControlRect(rect); }

// Scrolling is not handled here, and 0 is returned.
int KeyFuncControl::OnControlScroll(int, int, const CPoint&) { return 0; }

CRect KeyFuncControl::ShiftedRect(const Item& item) const {
  CRect r = item.rect;
  // Items are stored relative to the control, so this adds the control's origin and subtracts the
  // vertical scroll offset.
  r.Offset(m_rect.left, m_rect.top - GetScrollOffset().y);
  return r;
}

int KeyFuncControl::HitTest(const CPoint& point) const {
  // The caller holds m_itemsLock. The first item in list order whose rectangle holds the point
  // wins.
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
    if (ShiftedRect(*m_items[i]).PtInRect(point)) return i;
  return -1;
}

int KeyFuncControl::OnControlMouseMove(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  const int before = m_hoverIndex;
  // What the tooltip should do once the lock is released.
  enum class Tip { Keep, Clear, Show } tip = Tip::Keep;
  std::wstring tipText;
  {
    CriticalLock lock(m_itemsLock);
    // The tooltip is cleared only when this control set it, so another control's tip is left
    // alone.
    const bool ownsTip = m_pManager && m_pManager->GetTooltipCtrlID() == m_id;
    if (!m_rect.PtInRect(point)) {
      Port::SetCursor(Port::CursorId::Arrow);
      if (ownsTip) tip = Tip::Clear;
      m_tooltipIndex = -1;
      m_hoverIndex = -1;
    } else {
      const bool stillOver = m_hoverIndex >= 0 && m_hoverIndex < static_cast<int>(m_items.size()) &&
                             ShiftedRect(*m_items[m_hoverIndex]).PtInRect(point);
      if (stillOver) {
        Port::SetCursor(Port::CursorId::Hand);
        const Item& item = *m_items[m_hoverIndex];
        // A tip is shown only for items with a code above kLastKeyCode and non-empty text. It is
        // shown once per hover, because m_tooltipIndex then equals m_hoverIndex.
        if (item.code > kLastKeyCode && !item.text.empty() && m_tooltipIndex != m_hoverIndex) {
          m_tooltipIndex = m_hoverIndex;
          tip = Tip::Show;
          tipText = item.text;
        }
      } else {
        if (m_hoverIndex != -1) {
          Port::SetCursor(Port::CursorId::Arrow);
          m_hoverIndex = -1;
          m_tooltipIndex = -1;
          if (ownsTip) tip = Tip::Clear;
        }
        // A new item found here gets the hand cursor and its tooltip on the next move, through the
        // stillOver branch.
        m_hoverIndex = HitTest(point);
      }
    }
  }
  // The tooltip is changed only after the lock is released, as the enum above records.
  if (m_pManager) {
    if (tip == Tip::Clear) m_pManager->ClearTooltip();
    if (tip == Tip::Show) {
      m_pManager->SetTooltip(tipText, m_rect);
      m_pManager->SetTooltipCtrlID(m_id);
    }
  }
  if (m_hoverIndex != before) UpdateControl(1, 0);
  return 1;
}

int KeyFuncControl::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled || !m_rect.PtInRect(point)) return 0;
  // The press takes the hovered item, -1 when none. Message 1 carries that index in wParam, and
  // the control always redraws.
  m_clickedIndex = m_hoverIndex;
  SendMessageW(1, static_cast<WPARAM>(m_clickedIndex), 0);
  UpdateControl(1, 0);
  return 1;
}

int KeyFuncControl::OnControlLButtonUp(UINT, const CPoint&) { return 0; }

// --- drawing ---

void KeyFuncControl::DrawItem(Surface& cache, const Item& item, int state) {
  ImgResInfo* image = GetImageInfo();
  if (image && image->image) {
    // The frame is clamped to the last one in the image. Example: state 2 with one frame draws
    // frame 0, and with three frames draws frame 2.
    const int frame = std::min(state, std::max(image->frameCount - 1, 0));
    // Narrow items take the frame's source area scaled into the rectangle. Wider ones go through
    // DrawImageFrame with kFrameCorner.
    if (item.rect.Width() <= kStretchMaxWidth)
      MRender::DrawImage(cache, *image->image, item.rect, frame * image->frameWidth, 0, image->frameWidth,
                         image->frameHeight);
    else
      DrawImageFrame(cache, item.rect, frame, kFrameCorner);
  }
  if (item.icon) {
    // The icon is centred at kIconSize square. An item with an icon draws no text.
    const int x = item.rect.left + (item.rect.Width() - kIconSize) / 2;
    const int y = item.rect.top + (item.rect.Height() - kIconSize) / 2;
    MRender::DrawImage(cache, *item.icon, CRect(x, y, x + kIconSize, y + kIconSize), 0, 0, item.icon->Width(),
                       item.icon->Height());
  } else if (!item.text.empty()) {
    MRender::DrawTextW(cache, item.rect, item.text, m_textColor, GetGDIFont(),
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void KeyFuncControl::DrawControl(Surface& dc, const CRect&) {
  if (!m_bUpdate) {
    UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    CopyBackgroundToCache(dc);
    CriticalLock lock(m_itemsLock);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
      // Checked or clicked draws state 2 and wins over hover; hover alone draws state 1.
      const int state = i == m_checkedIndex || i == m_clickedIndex ? 2 : i == m_hoverIndex ? 1 : 0;
      DrawItem(m_cache, *m_items[i], state);
    }
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
