// MEdit: states, the editor's opening and closing, the setters and the idle picture.
#include "vexui/controls/MEdit.h"

#include <algorithm>

#include "vexui/controls/CEditWnd.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/Manager.h"
#include "vexui/core/MRender.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/EditControl.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/VirtualKeys.h"

namespace VexUI {

namespace {

MControl* MakeEdit(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int b) {
  return new MEdit(parent, id, rect, text, a, b);
}

// The rich-text editors need a rich-text engine that nothing in the application uses, so
// their rows create nothing.
MControl* MakeNothing(MObject*, UINT, const CRect&, const wchar_t*, int, int) { return nullptr; }

const bool g_registered = ControlFactory::Register(L"MEdit", MakeEdit) &&
                          ControlFactory::Register(L"MRichEdit", MakeNothing) &&
                          ControlFactory::Register(L"MEditEx", MakeNothing);

constexpr uint32_t kGreyText = 0xFF808080;

}  // namespace

MEdit::MEdit(MObject* parent, UINT id, const CRect& rect, const wchar_t* tip, int visible,
             int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1), m_tip(tip ? tip : L"") {
  (void)g_registered;
  m_bTabStop = 1;
  m_fontName = L"Arail";
  m_fontSize = 14;
  m_textColor = 0xFFFFFFFF;
  m_state = enabled ? 0 : kDisabled;
}

MEdit::~MEdit() {
  // The editor must not report to, redraw or clear a field that is being destroyed.
  if (CEditWnd* editor = m_pEditor) {
    editor->Detach();
    if (!editor->DestroyWindow()) delete editor;  // a window deletes its object as it goes
  }
}

// --- the editor ---

bool MEdit::EditorVisible() const {
  return m_pEditor && (m_pEditor->GetStyle() & WS_VISIBLE) != 0;
}

int MEdit::IsEditFocused() const {
  return EditorVisible() && Port::GetFocus() == m_pEditor->GetSafeHwnd() ? 1 : 0;
}

CRect MEdit::EditorRect() {
  CRect r = GetTextRect();
  if (r.IsRectEmpty()) r = NativeEditWindow::DefaultRect(m_rect, m_fontSize, m_bMultiLine, 1);
  if (m_pManager && m_pManager->IsLayered()) {
    POINT origin;
    Port::ClientToScreen(m_pManager->GetPaintWnd(), origin);
    r.Offset(origin.x, origin.y);
  }
  return r;
}

void MEdit::ShowEdit() {
  if (m_bReadOnly || !m_bEnabled || !m_pManager) return;
  HWND dialog = m_pManager->GetPaintWnd();
  if (!Port::IsWindow(dialog)) return;
  CRect rect = EditorRect();
  if (m_pEditor) {
    m_pEditor->MoveWindow(rect);
  } else {
    EditWindowSetup setup;
    setup.rect = rect;
    setup.layered = m_pManager->IsLayered() != 0;
    setup.multiLine = m_bMultiLine;
    setup.password = m_bPassword;
    setup.readOnly = m_bReadOnly;
    setup.numberOnly = m_bNumberOnly;
    setup.enabled = m_bEnabled;
    setup.alignment = m_hAlign;
    setup.limit = m_limit;
    setup.passwordChar = m_passwordChar;
    setup.font = GetDefaultFont();
    setup.text = m_title;
    auto* editor = new CEditWnd(this);
    if (editor->CreateEditor(dialog, setup))
      m_pEditor = editor;
    else
      delete editor;  // the field stays in its editing state without an editor
  }
  if (CEditWnd* editor = m_pEditor) {
    editor->SetText(m_title);
    editor->ShowWindow(SW_SHOWNOACTIVATE);
    // The caret at the end of the text.
    editor->SendMessageW(EM_SETSEL, m_title.size(), static_cast<LPARAM>(-1));
    editor->SetFocus();
  }
  m_bFocused = 1;
  SendMessageW(CN_EDIT_BEGIN, 0, 0);
}

void MEdit::HideEdit() {
  m_bFocused = 0;
  if (!EditorVisible()) return;
  std::wstring text = m_pEditor->GetText();
  if (text != m_title) {
    m_title = text;
    UpdateControl(1, 0);
  }
  // Hiding the focused editor moves the focus to the dialog, which the editor reports as
  // the end of the edit; the close is reported after it.
  m_pEditor->Hide();
  SendMessageW(CN_EDIT_END, 0, 0);
}

void MEdit::FollowDialog() {
  if (m_pManager && m_pManager->IsLayered() && EditorVisible()) m_pEditor->MoveWindow(EditorRect());
}

LRESULT MEdit::OnWindowMessage(UINT msg, WPARAM, LPARAM) {
  // A layered dialog's editor is a popup in screen coordinates: it follows the dialog.
  if (msg == WM_MOVE || msg == WM_WINDOWPOSCHANGED) FollowDialog();
  return 0;
}

// --- title and text ---

void MEdit::SetControlTitle(const std::wstring& text) {
  if (text == m_title) return;
  m_title = text;
  if (EditorVisible()) m_pEditor->SetText(text);
  UpdateControl(1, 0);
}

std::wstring MEdit::GetControlTitle() {
  HideEdit();
  return m_title;
}

std::wstring MEdit::GetEditText() { return EditorVisible() ? m_pEditor->GetText() : m_title; }

void MEdit::SetEditText(const std::wstring& text) {
  if (text != m_title) m_title = text;
}

void MEdit::SetTipInfo(const std::wstring& tip) {
  if (tip == m_tip) return;
  m_tip = tip;
  UpdateControl(1, 0);
}

// --- geometry ---

void MEdit::CalcTextRect(int force) {
  if (!force && !m_textRect.IsRectEmpty()) return;
  const CRect& r = m_rect;
  if (m_bMultiLine) {
    m_textRect = CRect(r.left + 6, r.top + 5, r.right - 6, r.bottom - 5);
  } else {
    int h = m_fontSize == 10 ? 14 : m_fontSize == 12 ? 18 : m_fontSize;
    // At least one line of the font high: the idle text and the editor are laid out in
    // this rectangle and clipped to it, and the font size alone leaves no room below the
    // baseline (the "y" of a tip lost its tail).
    h = std::max(h, LineHeight());
    int top = r.top + (r.Height() - h) / 2;
    m_textRect = CRect(r.left + 8, top, r.right - 8, top + h);
  }
  if (m_icon) m_textRect.right -= m_iconWidth + 6;
}

int MEdit::LineHeight() {
  // Before the field has its dialog the family is resolved without caching the font.
  const Port::EditFont font =
      m_pManager ? GetDefaultFont()
                 : NativeEditWindow::MakeFont(NativeEditWindow::ResolveFamily(m_fontName, nullptr), -m_fontSize,
                                              m_fontStyle);
  return Port::EditControl::LineHeight(font);
}

CRect MEdit::GetTextRect() {
  CalcTextRect(0);
  return m_textRect;
}

void MEdit::SetTextRect(const CRect& rect) {
  m_textRect = rect;
  m_bTextRectSet = 1;
}

void MEdit::SetControlRect(const CRect& rect) {
  MControlFont::SetControlRect(rect);
  if (m_icon) {
    int top = rect.top + (rect.Height() - m_iconHeight) / 2;
    m_iconRect = CRect(rect.right - m_iconWidth - 9, top, rect.right - 9, top + m_iconHeight);
  }
  if (!m_bTextRectSet) CalcTextRect(1);
  if (EditorVisible()) m_pEditor->MoveWindow(EditorRect());
}

int MEdit::SetIconImage(const std::wstring& name, int count) {
  m_icon = MRender::LoadImageFromFile(WideFromUtf8(Manager::GetSkinPath(name)));
  if (!m_icon || count <= 0) {
    m_icon.reset();
    m_iconRect = CRect();
  } else {
    m_iconCount = count;
    m_iconWidth = m_icon->Width() / count;
    m_iconHeight = m_icon->Height();
  }
  SetControlRect(m_rect);
  UpdateControl(1, 0);
  return m_icon ? 1 : 0;
}

bool MEdit::OnIcon(const CPoint& point) const { return m_icon && m_iconRect.PtInRect(point); }

// --- options ---

void MEdit::SetLimitText(int limit) {
  m_limit = limit;
  if (m_pEditor) m_pEditor->SendMessageW(EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void MEdit::EnablePassWord(int on) {
  if ((on != 0) == (m_bPassword != 0)) return;
  m_bPassword = on;
  if (m_pEditor) m_pEditor->SendMessageW(EM_SETPASSWORDCHAR, on ? m_passwordChar : 0, 0);
  UpdateControl(1, 0);
}

void MEdit::SetPassWordChar(wchar_t ch) {
  if (ch == m_passwordChar) return;
  m_passwordChar = ch;
  if (m_pEditor && m_bPassword) m_pEditor->SendMessageW(EM_SETPASSWORDCHAR, ch, 0);
  if (m_bPassword) UpdateControl(1, 0);
}

void MEdit::EnableMultLine(int on) {
  if ((on != 0) == (m_bMultiLine != 0)) return;
  m_bMultiLine = on;
  if (!m_bTextRectSet) CalcTextRect(1);
  // The editor's line mode is fixed when it is made: a closed one is made again.
  if (m_pEditor && !EditorVisible()) {
    CEditWnd* editor = m_pEditor;
    editor->Detach();
    if (!editor->DestroyWindow()) delete editor;
  }
  UpdateControl(1, 0);
}

void MEdit::SetReadOnly(int on) {
  m_bReadOnly = on;
  if (m_pEditor) m_pEditor->SendMessageW(EM_SETREADONLY, on ? 1 : 0, 0);
}

void MEdit::SetNumberOnly(int on) {
  m_bNumberOnly = on;
  if (m_pEditor) m_pEditor->ModifyStyle(on ? 0 : ES_NUMBER, on ? ES_NUMBER : 0);
}

void MEdit::SetEditBKColor(COLORREF color) {
  m_editBack = color;
  if (m_pEditor) m_pEditor->InvalidateRect(nullptr, 0);
}

COLORREF MEdit::GetEditTextColor() const {
  return ((m_textColor >> 16) & 0xFF) | (m_textColor & 0xFF00) | ((m_textColor & 0xFF) << 16);
}

void MEdit::SetEditFont(const std::wstring& name, int size, int bold, int underline, int italic) {
  int style = (bold ? kFontStyleBold : 0) | (underline ? kFontStyleUnderline : 0) |
              (italic ? kFontStyleItalic : 0);
  m_editFont = NativeEditWindow::MakeFont(NativeEditWindow::ResolveFamily(name, m_pManager), -size, style);
  if (m_pEditor) m_pEditor->SetFont(*m_editFont);
  // A font of another line height moves the text rectangle, and an open editor with it.
  if (!m_bTextRectSet) CalcTextRect(1);
  if (EditorVisible()) m_pEditor->MoveWindow(EditorRect());
  UpdateControl(1, 0);
}

void MEdit::SetEditFont() {
  SetEditFont(m_fontName, m_fontSize, m_fontStyle & kFontStyleBold, m_fontStyle & kFontStyleUnderline,
              m_fontStyle & kFontStyleItalic);
}

const Port::EditFont& MEdit::GetDefaultFont() {
  if (!m_editFont)
    m_editFont = NativeEditWindow::MakeFont(NativeEditWindow::ResolveFamily(m_fontName, m_pManager),
                                            -m_fontSize, m_fontStyle);
  return *m_editFont;
}

// --- input ---

void MEdit::SetState(int state, int iconState) {
  if (state == m_state && iconState == m_iconState) return;
  m_state = state;
  m_iconState = iconState;
  UpdateControl(0, 0);
}

int MEdit::SetControlFocus(int focus) {
  if (!m_bEnabled) return 0;
  int old = m_state;
  m_state = focus ? kEditing : 0;
  if (focus)
    ShowEdit();
  else
    HideEdit();
  if (old == m_state) return 0;
  UpdateControl(1, 0);
  return 1;
}

void MEdit::SetControlEnabled(int enabled) {
  // A disabled field takes no typing: an open editor closes first.
  if (!enabled) HideEdit();
  MControlFont::SetControlEnabled(enabled);
  m_state = enabled ? 0 : kDisabled;
  m_iconState = 0;
}

void MEdit::SetControlVisible(int visible) {
  if (!visible) HideEdit();
  MControlFont::SetControlVisible(visible);
}

void MEdit::SetControlWndVisible(int visible) {
  if (!visible) HideEdit();
}

int MEdit::OnControlMouseMove(UINT, const CPoint& point) {
  if (!m_bEnabled || m_state == kEditing || EditorVisible()) return 0;
  bool inside = m_rect.PtInRect(point);
  SetState(inside ? 1 : 0, inside && OnIcon(point) ? 1 : 0);
  return inside ? 1 : 0;
}

int MEdit::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled || !m_rect.PtInRect(point)) return 0;
  if (OnIcon(point)) {
    SetState(m_state, 2);
    HideEdit();
    SendMessageW(CN_TAB_PRESSED, 0, 0);
  } else {
    SetState(kEditing, m_iconState);
    ShowEdit();
    SendMessageW(CN_PRESSED, 0, 0);
  }
  return 1;
}

int MEdit::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  if (!m_rect.PtInRect(point)) {
    SetState(0, 0);
    return 1;
  }
  bool wasEditing = m_state == kEditing;
  if (OnIcon(point)) {
    SetState(m_state, 1);
    HideEdit();
    SendMessageW(CN_ICON_CLICKED, 0, 0);
  } else {
    SetState(m_state, 0);
  }
  SetState(1, m_iconState);
  if (wasEditing) SendMessageW(CN_CLICKED, 0, 0);
  return 1;
}

int MEdit::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) {
  if (m_bFocused && key == VK_SPACE && modifiers == 0) {
    SendMessageW(CN_PRESSED, 0, 0);
    SendMessageW(CN_CLICKED, 0, 0);
    return 1;
  }
  return MControlFont::OnControlKeyDown(key, repeat, modifiers);
}

// --- picture ---

void MEdit::DrawSlot(Surface& dc, int slot, int width, int height) {
  int x = slot * width;
  m_cache.CopyFrom(dc, m_rect.left, m_rect.top, x, 0, width, height);
  DrawImageFrame(m_cache, CRect(x, 0, x + width, height), slot, m_frameCorner);
  const std::wstring& shown = m_title.empty() ? m_tip : m_title;
  if (shown.empty()) return;
  std::wstring text = !m_title.empty() && m_bPassword ? std::wstring(m_title.size(), m_passwordChar) : shown;
  uint32_t color = m_title.empty() || slot == kDisabled ? kGreyText : m_textColor;
  const Port::EditFont& f = GetDefaultFont();
  TextFont font{f.family, f.height < 0 ? -f.height : f.height,
                (f.weight >= 600 ? kFontStyleBold : 0) | (f.italic ? kFontStyleItalic : 0) |
                    (f.underline ? kFontStyleUnderline : 0)};
  // As the editor lays out its text: one line centred vertically (multi-line text starts
  // at the top), horizontally by the field's alignment.
  UINT format = m_hAlign == 1 ? DT_CENTER : m_hAlign == 2 ? DT_RIGHT : DT_LEFT;
  format |= m_bMultiLine ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  CRect r = GetTextRect();
  r.Offset(x - m_rect.left, -m_rect.top);
  MRender::DrawTextW(m_cache, r, text, color, font, format);
}

void MEdit::DrawControl(Surface& dc, const CRect&) {
  int width = m_rect.Width(), height = m_rect.Height();
  if (width <= 0 || height <= 0) return;
  if (!m_bUpdate) {
    UpdateMemDC(dc, 4 * width, height);
    for (int slot = 0; slot < 4; ++slot) DrawSlot(dc, slot, width, height);
  }
  int slot = std::clamp(m_state, 0, 3);
  dc.CopyFrom(m_cache, slot * width, 0, m_rect.left, m_rect.top, width, height);
  if (m_icon)
    MRender::DrawImage(dc, *m_icon, m_iconRect, std::clamp(m_iconState, 0, m_iconCount - 1) * m_iconWidth, 0,
                       m_iconWidth, m_iconHeight);
}

}  // namespace VexUI
