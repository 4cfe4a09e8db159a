// VexUI's own resources (the scroll-bar strips and its font), compiled into the library by
// a generated source, and the application's resources, which the program exports as a
// table named "vexui_app_resources" from the module given to Manager::SetInstance.
#pragma once

#include <cstddef>
#include <string>

namespace VexUI {

// One resource: id, type ("png", "ttf", ...; compared without regard to case) and bytes.
// Tables end with an entry whose data is null.
struct LibraryResource {
  int id;
  const wchar_t* type;
  const unsigned char* data;
  size_t size;
};

extern const LibraryResource kLibraryResources[];

// The library's resource with this id and type; null when there is none.
const LibraryResource* FindLibraryResource(int id, const std::wstring& type);
// The application's resource from the module `instance`; null when there is none.
const LibraryResource* FindAppResource(void* instance, int id, const std::wstring& type);

}  // namespace VexUI
