// NativeEditWindow: creation, the shared window procedure and the end of the window.
#include "vexui/controls/NativeEditWindow.h"

#include "vexui/core/ControlNotify.h"
#include "vexui/core/Manager.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/Fonts.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/VirtualKeys.h"

namespace VexUI {

NativeEditWindow::NativeEditWindow(MControlFont* owner) : m_pOwner(owner) {}

std::wstring NativeEditWindow::ResolveFamily(const std::wstring& name, PaintManager* manager) {
  if (!name.empty() && Port::HasFontFamily(Utf8FromWide(name))) return name;
  return manager ? manager->GetDrawFamily() : Manager::GetFontName();
}

Port::EditFont NativeEditWindow::MakeFont(const std::wstring& family, int height, int style) {
  Port::EditFont font;
  font.family = family;
  font.height = height;
  font.weight = (style & kFontStyleBold) ? 400 + 700 : 400;
  font.italic = (style & kFontStyleItalic) != 0;
  font.underline = (style & kFontStyleUnderline) != 0;
  return font;
}

CRect NativeEditWindow::DefaultRect(const CRect& owner, int fontSize, bool multiLine, int extraTop) {
  if (multiLine) return CRect(owner.left + 6, owner.top + 6, owner.right - 6, owner.bottom - 6);
  int top = owner.top + (owner.Height() - fontSize - 2) / 2 + extraTop;
  return CRect(owner.left + 6, top, owner.right - 6, top + fontSize + 2);
}

HWND NativeEditWindow::CreateEditor(HWND dialog, const EditWindowSetup& s) {
  DWORD style = s.layered ? WS_POPUP : WS_CHILD;
  style |= s.multiLine ? (ES_MULTILINE | ES_AUTOVSCROLL) : ES_AUTOHSCROLL;
  if (s.alignment == 1) style |= ES_CENTER;
  if (s.alignment == 2) style |= ES_RIGHT;
  if (s.password) style |= ES_PASSWORD;
  if (s.numberOnly) style |= ES_NUMBER;
  // The popup is made hidden and shown below without activation, so that opening the
  // editor does not first take the activation away from the dialog under the pointer.
  m_bCreating = true;
  HWND hwnd = Create(dialog, L"", style, 0, s.rect);
  m_bCreating = false;
  if (!hwnd) return nullptr;
  SetFont(s.font);
  SendMessageW(EM_LIMITTEXT, static_cast<WPARAM>(s.limit), 0);
  if (s.password) SendMessageW(EM_SETPASSWORDCHAR, s.passwordChar, 0);
  SetText(s.text);
  SendMessageW(EM_SETMODIFY, 0, 0);
  SendMessageW(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  EnableWindow(s.enabled ? 1 : 0);
  SendMessageW(EM_SETREADONLY, s.readOnly ? 1 : 0, 0);
  ShowWindow(SW_SHOWNOACTIVATE);
  SetFocus();
  SendMessageW(EM_SETSEL, 0, static_cast<LPARAM>(-1));
  m_bActive = 1;
  return hwnd;
}

void NativeEditWindow::Detach() {
  if (m_pOwner) ClearOwnerPointer();
  m_pOwner = nullptr;
}

void NativeEditWindow::SetText(const std::wstring& text) {
  SendMessageW(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void NativeEditWindow::SetFont(const Port::EditFont& font) {
  SendMessageW(WM_SETFONT, reinterpret_cast<WPARAM>(&font), 1);
}

void NativeEditWindow::Hide() { ShowWindow(SW_HIDE); }

LRESULT NativeEditWindow::PassOn(HWND hwnd, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Port::IsWindow(hwnd) ? Port::CallWindowProc(proc, hwnd, msg, wParam, lParam) : 0;
}

LRESULT NativeEditWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = m_hWnd;
  WNDPROC proc = m_oldWndProc;
  switch (msg) {
    case WM_KILLFOCUS:
      if (m_pOwner) OnFocusLost();  // may destroy this object
      return PassOn(hwnd, proc, msg, wParam, lParam);
    case WM_CHAR:
      if (m_pOwner && SwallowsChars()) return 0;
      break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN && m_pOwner) {
        OnReturnKey();  // the owner commits the edit; it may destroy this object
        return PassOn(hwnd, proc, msg, wParam, lParam);
      }
      break;
    case WM_TIMER:
      // The editor's own caret blinks on this timer too, so it still gets it.
      if (wParam == kBlinkTimer) {
        m_bBlink = !m_bBlink;
        Port::InvalidateRect(hwnd, nullptr, false);
      }
      break;
    case OCM_COMMAND:
      return OnCommand(wParam);
    case OCM_CTLCOLOREDIT:
    case OCM_CTLCOLORSTATIC:
      return OnColor(wParam);
    default:
      break;
  }
  return CallPrevious(msg, wParam, lParam);
}

LRESULT NativeEditWindow::OnCommand(WPARAM wParam) {
  WORD code = HIWORD(wParam);
  if (code == EN_UPDATE) {
    Port::InvalidateRect(m_hWnd, nullptr, false);
    return 0;
  }
  if (code != EN_CHANGE || !m_bActive || !m_pOwner) return 0;
  std::wstring text = GetText();
  if (text == GetOwnerTitle()) return 0;
  StoreTitle(text);
  // The owner's idle picture follows at once (the tip gives way to the text colour). The
  // report comes last: its handler may remove the owner and with it this editor.
  MControlFont* owner = m_pOwner;
  owner->UpdateControl(1, 0);
  owner->SendMessageW(CN_TEXT_CHANGED, 0, 0);
  return 0;
}

LRESULT NativeEditWindow::OnColor(WPARAM wParam) {
  if (!m_pOwner) return 0;
  COLORREF back = GetBackColor();
  if (back == kSystemColors) return 0;
  if (auto* context = reinterpret_cast<Port::EditColorContext*>(wParam)) {
    context->transparent = true;
    context->textColor = GetTextColorRef();
  }
  m_brush.color = back;
  return reinterpret_cast<LRESULT>(&m_brush);
}

void NativeEditWindow::OnDestroyMessage(HWND) {
  // A window that failed during creation leaves the object to the creator.
  if (m_bCreating) return;
  if (MControlFont* owner = m_pOwner) {
    ClearOwnerPointer();
    if (owner->IsVisible()) owner->UpdateControl(1, 0);
  }
  delete this;
}

}  // namespace VexUI
