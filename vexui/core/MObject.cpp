// MObject: the base of every control parent.
#include "vexui/core/MObject.h"

#include <cwchar>

namespace VexUI {

int MObject::IsClass(const wchar_t* name) {
  const wchar_t* mine = GetClassNameW();
  return name && mine && std::wcscmp(name, mine) == 0 ? 1 : 0;
}

LRESULT MObject::OnBaseMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

LRESULT MObject::OnControlUpdate(const CRect&, int, MControl*) { return 0; }

}  // namespace VexUI
