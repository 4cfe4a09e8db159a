// The filter's listening socket: SOCK_SEQPACKET at a path, open to every local user, since
// who may stay is decided per connection from the peer's credentials.
// Provides: the folder (0755) when missing, removal of a socket left by an earlier run,
// mode 0666. Does not provide: accepting (the daemon's loop does).
#pragma once

#include <string>

namespace Inputd {

// The listening descriptor (non-blocking, close-on-exec); -1 with errno set on failure.
int ListenOnFilterSocket(const std::string& path);

}  // namespace Inputd
