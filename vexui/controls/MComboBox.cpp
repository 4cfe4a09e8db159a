// MComboBox: entries, states, the drop-down and the four-frame picture.
#include "vexui/controls/MComboBox.h"

#include <algorithm>

#include "vexui/controls/ButtonFrames.h"
#include "vexui/controls/CComboBoxList.h"
#include "vexui/controls/CComboBoxWnd.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/PaintManager.h"

namespace VexUI {

namespace {

constexpr uint32_t kDisabledTextArgb = 0xFF808080;
// Background and border colours of the drop-down window, passed to its paint manager.
constexpr COLORREF kDropDownBack = 0x130D09;
constexpr COLORREF kDropDownBorder = 0xFDA810;
constexpr DWORD kDropDownStyle = 0x96000000;  // popup, visible, clipping siblings and children

// The title is ignored because the title follows the selected entry.
MControl* MakeComboBox(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new MComboBox(parent, id, rect, a, b);
}

const bool g_registered = ControlFactory::Register(L"MComboBox", MakeComboBox);

}  // namespace

MComboBox::MComboBox(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
  (void)g_registered;
  m_state = enabled ? kPushNormal : kPushDisabled;
  // Computes m_textRect for the initial size.
  MComboBox::SetControlRect(rect);
}

// Closes any open drop-down window with the combo box.
MComboBox::~MComboBox() { DestroyDropDown(); }

// The window is detached from its parent before it is destroyed, then released.
void MComboBox::DestroyDropDown() {
  if (!m_dropDown) return;
  m_dropDown->SetParent(nullptr);
  m_dropDown->DestroyWindow();
  m_dropDown.reset();
}

// --- entries ---

int MComboBox::AddItem(const std::wstring& text, long data, const std::wstring& image, uint32_t colour) {
  // Appends without a redraw and returns the new entry's index; the selection is unchanged.
  CriticalLock lock(m_entriesLock);
  m_entries.push_back(ListEntry{text, image, colour, data, CRect()});
  return static_cast<int>(m_entries.size()) - 1;
}

int MComboBox::InsertItem(int index, const std::wstring& text, long data, const std::wstring& image,
                          uint32_t colour) {
  CriticalLock lock(m_entriesLock);
  const int count = static_cast<int>(m_entries.size());
  // -1 appends. Any other index must name an existing entry, so an empty box accepts only -1.
  if (index < -1 || index > count - 1) return -1;
  ListEntry e{text, image, colour, data, CRect()};
  if (index == -1)
    m_entries.push_back(std::move(e));
  else
    m_entries.insert(m_entries.begin() + index, std::move(e));
  // The selection stays on the entry it named.
  if (index != -1 && m_cursel >= index) ++m_cursel;
  // Returns the count before the insert.
  return count;
}

int MComboBox::DeleteItem(int index) {
  bool cleared = false;
  {
    CriticalLock lock(m_entriesLock);
    if (!ValidIndex(index)) return 0;
    m_entries.erase(m_entries.begin() + index);
    // A selection past the removed entry would name another entry, or none at all.
    if (m_cursel == index) {
      m_cursel = -1;
      cleared = true;
    } else if (m_cursel > index) {
      --m_cursel;
    }
  }
  // The title is cleared only when the selected entry itself was removed. No redraw follows.
  if (cleared) SetTitle(L"");
  return 1;
}

int MComboBox::DelAllItems() {
  {
    CriticalLock lock(m_entriesLock);
    m_entries.clear();
    m_cursel = -1;
  }
  // The title and the selection are cleared together, and the box is redrawn.
  SetControlTitle(L"");
  UpdateControl(1, 0);
  return 1;
}

int MComboBox::GetCount() {
  CriticalLock lock(m_entriesLock);
  return static_cast<int>(m_entries.size());
}

int MComboBox::SetItemText(int index, const std::wstring& text) {
  bool changed = false;
  {
    CriticalLock lock(m_entriesLock);
    if (!ValidIndex(index)) return 0;
    changed = m_entries[index].text != text;
    m_entries[index].text = text;
    // The title follows when the selected entry's text changes.
    if (index == m_cursel) SetControlTitle(text);
  }
  // The box redraws only when the text really differs.
  if (changed) UpdateControl(1, 0);
  return 1;
}

std::wstring MComboBox::GetItemText(int index) {
  CriticalLock lock(m_entriesLock);
  return ValidIndex(index) ? m_entries[index].text : std::wstring();
}

int MComboBox::SetItemData(int index, long data) {
  CriticalLock lock(m_entriesLock);
  if (!ValidIndex(index)) return 0;
  m_entries[index].data = data;
  return 1;
}

long MComboBox::GetItemData(int index) {
  CriticalLock lock(m_entriesLock);
  return ValidIndex(index) ? m_entries[index].data : 0;
}

int MComboBox::SetCurSel(int index) {
  {
    CriticalLock lock(m_entriesLock);
    if (index != -1 && !ValidIndex(index)) return 0;
    m_cursel = index;
    // -1 clears the title. No notification is sent.
    SetControlTitle(index == -1 ? std::wstring() : m_entries[index].text);
  }
  UpdateControl(1, 0);
  return 1;
}

long MComboBox::GetCurData() {
  CriticalLock lock(m_entriesLock);
  return ValidIndex(m_cursel) ? m_entries[m_cursel].data : 0;
}

int MComboBox::FindData(long data) {
  CriticalLock lock(m_entriesLock);
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].data == data) return static_cast<int>(i);
  return -1;
}

// Returns 1 or 0 rather than the found index.
int MComboBox::SelectData(long data) {
  const int index = FindData(data);
  if (index < 0) return 0;
  SetCurSel(index);
  return 1;
}

// Only stored and read when the drop-down opens; a name is used before a resource.
void MComboBox::SetBackImage(const std::wstring& name) { m_backImage = name; }

void MComboBox::SetBackImage(UINT resourceId, const std::wstring& type) {
  m_backResource = resourceId;
  m_backResourceType = type;
}

void MComboBox::SetScrollResID(UINT vertical, UINT horizontal) {
  m_vScrollId = vertical;
  m_hScrollId = horizontal;
}

// Stored and redrawn, but DrawSlot uses fixed margins.
void MComboBox::SetShowModeMID(int left, int top, int right, int bottom) {
  m_mid = CRect(left, top, right, bottom);
  UpdateControl(1, 0);
}

// --- states and input ---

void MComboBox::SetState(int state) { ButtonFrames::SetState(*this, m_state, state); }

// Drawn again only when the flag really changes.
void MComboBox::SetDropped(int dropped) {
  if (m_bDropped == dropped) return;
  m_bDropped = dropped;
  UpdateControl(0, 0);
}

void MComboBox::SetControlRect(const CRect& rect) {
  MControlFont::SetControlRect(rect);
  // A box 120 by 30 gives (6, 6, 90, 24).
  m_textRect = CRect(6, 6, rect.Width() - 30, rect.Height() - 6);
}

void MComboBox::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  m_state = enabled ? kPushNormal : kPushDisabled;
}

int MComboBox::OnControlMouseMove(UINT, const CPoint& point) {
  // Hover is not tracked while pressed, so the pressed frame holds until the release. Returns 1
  // only when the state changes.
  if (!m_bEnabled || m_state == kPushPressed) return 0;
  const int before = m_state;
  SetState(m_rect.PtInRect(point) ? kPushHover : kPushNormal);
  return m_state != before ? 1 : 0;
}

int MComboBox::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled || !m_rect.PtInRect(point)) return 0;
  SetState(kPushPressed);
  // Clears only the flag; an open drop-down window is not destroyed here.
  SetDropped(0);
  return 1;
}

int MComboBox::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  // A release outside only restores the normal frame.
  if (!m_rect.PtInRect(point)) {
    SetState(kPushNormal);
    return 1;
  }
  SetState(kPushHover);
  // A release inside opens the drop-down through the same path as a click report.
  OnMessage(kOpenId, CN_CLICKED, 0, 0);
  return 1;
}

LRESULT MComboBox::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // The drop-down window reports its own destruction, which clears the pressed look.
  if (code == CComboBoxWnd::kDestroyedCode) {
    SetDropped(0);
    return 1;
  }
  if (code != CN_CLICKED) return 0;
  if (id == kOpenId) {
    OpenDropDown();
    return 1;
  }
  // Only clicks marked as coming from the list change the selection.
  if (lParam != COMBO_LIST_MARKER) return 0;
  const int row = static_cast<int>(wParam);
  SetCurSel(row);
  SetDropped(0);
  // Last: the parent may remove the combo box while it handles the report.
  SendMessageW(CN_CLICKED, static_cast<WPARAM>(row), 0);
  return 1;
}

// --- the drop-down ---

CRect MComboBox::GetDropDownRect() {
  // Entries are capped at kMaxRows, plus 12 pixels of frame. The popup sits 2 pixels below the
  // box, inset 4 on the left and 6 on the right; if it would pass the work area, it goes above the
  // box at the box's full width.
  const CRect screen = ButtonFrames::ScreenRect(*this);
  const int rows = std::min(GetCount(), kMaxRows);
  const int listHeight = rows * kRowHeight;
  const CPoint anchor(screen.left, screen.bottom + 2);
  CRect popup(anchor.x + 4, anchor.y, anchor.x + m_rect.Width() - 6, anchor.y + listHeight + 12);
  const RECT work = Port::GetWorkArea(POINT{anchor.x, anchor.y});
  if (popup.bottom > work.bottom)
    popup = CRect(screen.left, screen.top - listHeight - 12, screen.left + m_rect.Width(), screen.top);
  return popup;
}

void MComboBox::OpenDropDown() {
  if (!m_pManager || !Port::IsWindow(m_pManager->GetPaintWnd())) return;
  // The rectangle is computed before any old window is destroyed.
  const CRect rect = GetDropDownRect();
  DestroyDropDown();
  m_dropDown = std::make_unique<CComboBoxWnd>(this);
  CComboBoxWnd& wnd = *m_dropDown;
  wnd.GetPaintManager().SetBackColor(kDropDownBack, kDropDownBorder);
  wnd.SetScrollIds(m_vScrollId, m_hScrollId);
  int background = 0;
  if (!m_backImage.empty())
    background = wnd.LoadBKImage(m_backImage);
  else if (m_backResource)
    background = wnd.LoadBKImage(m_backResource, m_backResourceType);
  // The framed mode with 6 is set only when a background loaded.
  if (background) wnd.SetBackMode(BACK_MODE_FRAME, 6);
  // If creation fails, no drop-down remains and the dropped flag is not set.
  if (!wnd.Create(m_pManager->GetPaintWnd(), L"ComboWnd", kDropDownStyle, WS_EX_TOOLWINDOW, rect)) {
    m_dropDown.reset();
    return;
  }
  UpdateControl(0, 0);
  if (CComboBoxList* list = wnd.GetList()) {
    {
      // The entries are copied under their lock; later changes do not reach an open list.
      CriticalLock lock(m_entriesLock);
      for (const ListEntry& e : m_entries) list->AddItem(e.text, e.data, e.image, e.colour);
    }
    list->UpdateControl(1, 0);
    list->SetTextColor(m_textColor);
  }
  wnd.ShowWindow(SW_SHOW);
  // The pressed frame shows from here until the window reports its destruction.
  SetDropped(1);
}

// --- picture ---

void MComboBox::DrawControl(Surface& dc, const CRect&) {
  // While dropped, the pressed frame shows whatever the state.
  ButtonFrames::Draw(*this, dc, 4, m_bDropped ? kPushPressed : m_state,
                     [this](Surface& cache, const CRect& slot, int i) { DrawSlot(cache, slot, i); });
}

void MComboBox::DrawSlot(Surface& cache, const CRect& slot, int index) {
  // The margins of SetShowModeMID are kept for the program; the picture's are fixed.
  const ImgResInfo* skin = GetImageInfo();
  if (skin && skin->image && skin->frameWidth > 0) {
    // Frames are capped at the skin's last one: state 3 on a two-frame skin draws frame 1.
    const int frame = std::min(index, skin->frameCount - 1);
    MRender::DrawImageFrameMID(cache, *skin->image, slot, frame * skin->frameWidth, 0, skin->frameWidth,
                               skin->frameHeight, 10, 10, 36, 10);
  }
  if (m_title.empty()) return;
  // The text spans the slot's full height, between m_textRect's left and right.
  const CRect box(slot.left + m_textRect.left, slot.top, slot.left + m_textRect.right, slot.bottom);
  MRender::DrawTextW(cache, box, m_title, index == kPushDisabled ? kDisabledTextArgb : m_textColor,
                     GetGDIFont(), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace VexUI
