// CEditWnd: the hooks of MEdit's editor.
#include "vexui/controls/CEditWnd.h"

#include "vexui/controls/MEdit.h"
#include "vexui/core/ControlNotify.h"

namespace VexUI {

CEditWnd::CEditWnd(MEdit* owner) : NativeEditWindow(owner) {}

// The cast relies on the constructor, which hands the base only an MEdit, so the owner here is
// always the field that created this editor.
MEdit* CEditWnd::Edit() const { return static_cast<MEdit*>(m_pOwner); }

// Losing the keyboard focus is what ends an edit: the field learns of it through CN_EDIT_END, sent
// to the field itself.
void CEditWnd::OnFocusLost() { Edit()->SendMessageW(CN_EDIT_END, 0, 0); }
// A zero character message from the field means typed characters are swallowed.
bool CEditWnd::SwallowsChars() const { return Edit()->GetCharMessage() == 0; }
std::wstring CEditWnd::GetOwnerTitle() const { return Edit()->GetTitleEx(); }
void CEditWnd::StoreTitle(const std::wstring& text) { Edit()->SetEditText(text); }
COLORREF CEditWnd::GetBackColor() const { return Edit()->GetEditBKColor(); }
COLORREF CEditWnd::GetTextColorRef() const { return Edit()->GetEditTextColor(); }
// Clears the field's pointer to this editor as the editor goes.
void CEditWnd::ClearOwnerPointer() { Edit()->SetEditWindow(nullptr); }

}  // namespace VexUI
