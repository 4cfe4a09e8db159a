// CEditWnd: the native editor of one MEdit. It reports the loss of the keyboard focus as
// CN_EDIT_END, swallows typed characters when the field says so, and takes the field's
// colours. The field creates it on its first edit, hides and shows it afterwards, and
// destroys it with itself.
//
// Threads: the window's thread only.
#pragma once

#include "vexui/controls/NativeEditWindow.h"

namespace VexUI {

class MEdit;

class CEditWnd : public NativeEditWindow {
 public:
  explicit CEditWnd(MEdit* owner);

 protected:
  void OnFocusLost() override;
  bool SwallowsChars() const override;
  std::wstring GetOwnerTitle() const override;
  void StoreTitle(const std::wstring& text) override;
  COLORREF GetBackColor() const override;
  COLORREF GetTextColorRef() const override;
  void ClearOwnerPointer() override;

 private:
  MEdit* Edit() const;
};

}  // namespace VexUI
