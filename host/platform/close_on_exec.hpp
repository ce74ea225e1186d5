#pragma once

namespace veloxa::platform {

// Keeps a descriptor out of every program this process starts. The browser engine's helper
// processes would otherwise inherit the listening socket and hold the port after the host ends.
void closeOnExec(int descriptor);

} // namespace veloxa::platform
