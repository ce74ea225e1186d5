// Every connection holds a descriptor, and the default soft limit (1024 on Linux) is far below
// what a burst of local clients can open: at the limit new connections, the game window's
// among them, could no longer be accepted.
#pragma once

namespace veloxa::server {

// Raises the process's soft limit on open descriptors to its hard limit. Best effort: when the
// system refuses, the limit stays as it was.
void raiseDescriptorLimit();

} // namespace veloxa::server
