#include "app/shell/Startup.h"

int RunKeymora(int, char**) { return 1; }
