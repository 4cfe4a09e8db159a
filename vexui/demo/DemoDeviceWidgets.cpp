// The "device" section's widgets beside the keyboard view.
#include "vexui/demo/DemoPages.h"

namespace VexUI::Demo {

void BuildDeviceWidgets(DemoDialog&) {}

}  // namespace VexUI::Demo
