// The "lists" section's page of pictures.
#include "vexui/demo/DemoPages.h"

namespace VexUI::Demo {

void BuildPicturesPage(DemoDialog&, MPanel&) {}

}  // namespace VexUI::Demo
