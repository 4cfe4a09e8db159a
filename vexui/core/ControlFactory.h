// The control class table behind the window and panel factories: which class names each
// factory may create and how the arguments (text, a, b) map onto each class's constructor.
// Rows whose class is not built yet construct a stand-in of the right shape (title,
// visibility, enabled state, container and tab-stop flags), so that the table and not the
// absence of a class decides what a factory may create; each control's own file replaces
// its row's constructor with Register.
#pragma once

#include <string>

#include "vexui/core/Geometry.h"

namespace VexUI {

class MControl;
class MObject;

enum class FactoryKind { Window, Panel };

using ControlConstructor = MControl* (*)(MObject* parent, UINT id, const CRect& rect,
                                         const wchar_t* text, int a, int b);

class ControlFactory {
 public:
  // Steps 1 to 3 of the factories: null for an empty or unlisted name or a class the given
  // factory does not list; otherwise the new control (not yet in any list, no manager).
  static MControl* Construct(FactoryKind factory, const std::wstring& className,
                             MObject* parent, UINT id, const CRect& rect, const wchar_t* text,
                             int a, int b);
  // Replaces the constructor of an existing row; false for an unknown name.
  static bool Register(const std::wstring& className, ControlConstructor constructor);
  static bool IsStandIn(const std::wstring& className);
};

}  // namespace VexUI
