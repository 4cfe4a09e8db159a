// CDeviceCtrl: the device items, their drawing and the row input.
#include "vexui/device/CDeviceCtrl.h"

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/port/Window.h"

namespace VexUI {

namespace {

// Creates the device list by name through the control factory and keeps its models as owned Items
// behind a recursive mutex. AddDevice appends models; SetDeviceState, ResetAllState and ClearList
// change their states and counters under the lock, then request a redraw. DrawControl clears every
// row rectangle and redraws the connected rows, then the listed ones, giving each row its new
// rectangle. The mouse handlers test those rectangles, so hovering and pressing match the last
// drawn rows. A press makes the hovered row current and sends CN_PRESSED with the row's index.
MControl* MakeDeviceCtrl(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new CDeviceCtrl(parent, id, rect, a);
}

const bool g_registered = ControlFactory::Register(L"CDeviceCtrl", MakeDeviceCtrl);

}  // namespace

CDeviceCtrl::CDeviceCtrl(MObject* parent, UINT id, const CRect& rect, int visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1) {
  (void)g_registered;
}

CDeviceCtrl::~CDeviceCtrl() {
  // Clears the items under the lock, so a worker call running at the same moment does not meet a
  // half-destroyed vector.
  std::lock_guard lock(m_lock);
  m_items.clear();
}

void CDeviceCtrl::AddDevice(const std::wstring& name, int a, int b, int deviceType, bool listed) {
  auto item = std::make_unique<Item>();
  item->name = name;
  item->a = a;
  item->b = b;
  item->deviceType = deviceType;
  item->listed = listed;
  // A model added as not listed starts hidden, so it is not drawn until SetDeviceState shows it.
  item->state = listed ? kListed : kHidden;
  std::lock_guard lock(m_lock);
  m_items.push_back(std::move(item));
}

void CDeviceCtrl::SetDeviceState(int deviceType, int state) {
  {
    std::lock_guard lock(m_lock);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
      if (m_items[i]->deviceType == deviceType) {
        m_items[i]->state = state;
        // Hiding a model leaves the current index as it was; the break limits the change to the
        // first match.
        if (state != kHidden) m_current = i;
        break;
      }
    // The count is rebuilt from all items each time, so it stays right whichever item changed.
    m_connected = 0;
    for (const auto& item : m_items)
      if (item->state == kConnected) ++m_connected;
  }
  UpdateControl(1, 0);
}

void CDeviceCtrl::ResetAllState() {
  {
    std::lock_guard lock(m_lock);
    for (auto& item : m_items) item->state = kHidden;
  }
  UpdateControl(1, 0);
}

int CDeviceCtrl::GetCurDeviceType() {
  std::lock_guard lock(m_lock);
  if (m_current < 0 || m_current >= static_cast<int>(m_items.size()) || m_connected == 0) return 0;
  return m_items[m_current]->deviceType;
}

void CDeviceCtrl::ClearList() {
  {
    std::lock_guard lock(m_lock);
    m_items.clear();
    m_connected = 0;
    m_hover = m_current = -1;
  }
  UpdateControl(1, 0);
}

int CDeviceCtrl::GetConnectedCount() {
  std::lock_guard lock(m_lock);
  return m_connected;
}

int CDeviceCtrl::GetHoverIndex() {
  std::lock_guard lock(m_lock);
  return m_hover;
}

int CDeviceCtrl::GetCurIndex() {
  std::lock_guard lock(m_lock);
  return m_current;
}

CRect CDeviceCtrl::GetItemRect(int index) {
  std::lock_guard lock(m_lock);
  // An index out of range gives an empty rectangle rather than failing.
  if (index < 0 || index >= static_cast<int>(m_items.size())) return CRect(0, 0, 0, 0);
  return m_items[index]->rect;
}

// --- drawing ---

int CDeviceCtrl::DrawRows(Surface& cache, const TextFont& font, int state, int frame, uint32_t textColor, int y) {
  // Rows are stacked on m_rowPitch: two connected rows sit at y 0 and 50 and return 100, where the
  // listed rows begin.
  for (auto& item : m_items) {
    if (item->state != state) continue;
    item->rect = CRect(0, y, m_rect.Width(), y + kRowHeight);
    DrawImageFrame(cache, item->rect, frame, kCorner);
    MRender::DrawTextW(cache, item->rect, item->name, textColor, font, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    y += m_rowPitch;
  }
  return y;
}

void CDeviceCtrl::DrawControl(Surface& dc, const CRect&) {
  if (!m_bUpdate) {
    UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    CopyBackgroundToCache(dc);
    const TextFont font = GetGDIFont();
    std::lock_guard lock(m_lock);
    // A row not drawn this time must not take the pointer: its old rectangle goes.
    for (auto& item : m_items) item->rect = CRect(0, 0, 0, 0);
    if (m_connected != 0) {
      const int y = DrawRows(m_cache, font, kConnected, 1, m_textColor, 0);
      DrawRows(m_cache, font, kListed, 0, kListedTextArgb, y);
    }
  }
  CopyCacheToTarget(dc);
}

// --- input ---

int CDeviceCtrl::OnControlMouseMove(UINT, const CPoint& point) {
  bool changed = false;
  {
    std::lock_guard lock(m_lock);
    const int before = m_hover;
    const CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    // Leaving the control clears the hover and restores the arrow.
    if (!m_rect.PtInRect(point)) {
      m_hover = -1;
      Port::SetCursor(Port::CursorId::Arrow);
    } else if (m_hover >= 0 && m_hover < static_cast<int>(m_items.size()) && m_items[m_hover]->rect.PtInRect(local)) {
      Port::SetCursor(Port::CursorId::Hand);
      return 1;
    } else {
      m_hover = -1;
      Port::SetCursor(Port::CursorId::Arrow);
      for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[i]->state != kHidden && m_items[i]->rect.PtInRect(local)) {
          m_hover = i;
          Port::SetCursor(Port::CursorId::Hand);
          break;
        }
    }
    changed = m_hover != before;
  }
  if (changed) UpdateControl(1, 0);
  return 1;
}

int CDeviceCtrl::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_rect.PtInRect(point)) return 0;
  int pressed = -1;
  {
    std::lock_guard lock(m_lock);
    // The press takes the hovered row, not the point itself, so a row is chosen only after a move
    // has set the hover.
    if (m_hover >= 0 && m_hover < static_cast<int>(m_items.size())) pressed = m_current = m_hover;
  }
  // The message is sent after the lock is released, with the row index in wParam.
  if (pressed != -1) SendMessageW(CN_PRESSED, static_cast<WPARAM>(pressed), 0);
  return 1;
}

}  // namespace VexUI
