// The list of keyboards keymora-inputd filters: a root-owned text file that devcon writes from
// the installed product's configuration, one keyboard a line as "vvvv:pppp" (hexadecimal
// vendor and product ids). '#' starts a comment; blank lines are ignored, and so is any line
// that is not an id pair (with a warning), so one bad line never costs the other keyboards.
// Provides: parsing. Does not provide: reading the file or watching it (the daemon re-reads
// it on SIGHUP).
#pragma once

#include <string>
#include <vector>

#include "driver/inputd/Daemon.h"

namespace Inputd {

// The ids of `text`; the lines that were not understood go to `bad` (1-based numbers).
KeyboardIds ParseKeyboardList(const std::string& text, std::vector<int>* bad = nullptr);

}  // namespace Inputd
