// CEditWindow: creation over the owner and the hooks of the list editor.
#include "vexui/controls/CEditWindow.h"

#include "vexui/core/PaintManager.h"

namespace VexUI {

CEditWindow::CEditWindow(MControlFont* owner, CEditWindow** ownerRef)
    : NativeEditWindow(owner), m_ppOwnerRef(ownerRef) {}

CRect CEditWindow::ToWindowPlace(const CRect& rect) const {
  CRect r = rect;
  PaintManager* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
  if (manager && manager->IsLayered()) {
    POINT origin;
    Port::ClientToScreen(manager->GetPaintWnd(), origin);
    r.Offset(origin.x, origin.y);
  }
  return r;
}

HWND CEditWindow::Create(const CRect& rect) {
  PaintManager* manager = m_pOwner ? m_pOwner->GetManager() : nullptr;
  if (!manager || !Port::IsWindow(manager->GetPaintWnd())) return nullptr;
  EditWindowSetup s;
  CRect r = rect.IsRectEmpty()
                ? NativeEditWindow::DefaultRect(m_pOwner->GetRect(), m_pOwner->GetFontWidth(), false, 0)
                : rect;
  s.rect = ToWindowPlace(r);
  s.layered = manager->IsLayered() != 0;
  s.password = m_bPassword;
  s.readOnly = m_bReadOnly;
  s.numberOnly = m_bNumberOnly;
  s.enabled = m_pOwner->IsEnabled();
  s.alignment = m_pOwner->GetAlignment();
  s.limit = m_limit;
  s.passwordChar = m_passwordChar;
  // A positive height is the cell height: the list's rows draw their text at the font size,
  // and a cell of font size + 6 holds text of about that size.
  m_font = MakeFont(ResolveFamily(m_pOwner->GetTextFont(), manager), m_pOwner->GetFontWidth() + 6,
                    m_pOwner->GetFontStyle());
  s.font = m_font;
  s.text = m_pOwner->GetTitle();
  return CreateEditor(manager->GetPaintWnd(), s);
}

void CEditWindow::Place(const CRect& rect) { MoveWindow(ToWindowPlace(rect)); }

void CEditWindow::OnReturnKey() { m_pOwner->SetControlFocus(0); }
std::wstring CEditWindow::GetOwnerTitle() const { return m_pOwner->GetTitle(); }
void CEditWindow::StoreTitle(const std::wstring& text) { m_pOwner->SetTitle(text); }

void CEditWindow::ClearOwnerPointer() {
  if (m_ppOwnerRef) *m_ppOwnerRef = nullptr;
  m_ppOwnerRef = nullptr;
}

}  // namespace VexUI
