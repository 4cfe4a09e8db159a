// Start-up: from process start until the main window runs, and the exit code after it.
#pragma once

int RunKeymora(int argc, char** argv);
