// Sockets must not leak into programs the host starts (the browser engine's helpers, the system
// browser): an inherited listener would hold the port after the game ends, and an inherited
// connection would stay open after the server closes it.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#endif

namespace veloxa::server {

template <class Socket> void keepFromChildProcesses(Socket& socket) {
#ifndef _WIN32
    int descriptor = socket.native_handle();
    ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
#endif
}

} // namespace veloxa::server
