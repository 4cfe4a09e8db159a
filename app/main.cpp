// Keymora's entry point.
#include "app/shell/Startup.h"

int main(int argc, char** argv) { return RunKeymora(argc, argv); }
