// Sockets must not leak into programs the host starts (the browser engine's helpers, the system
// browser): an inherited listener would hold the port after the game ends, and an inherited
// connection would stay open after the server closes it.
#pragma once

#ifdef _WIN32
// Asio makes its sockets without WSA_FLAG_NO_HANDLE_INHERIT, so the flag is cleared afterwards.
#include <windows.h>
#include <winsock2.h>
#else
#include <fcntl.h>
#endif

namespace veloxa::server {

template <class Socket> void keepFromChildProcesses(Socket& socket) {
#ifdef _WIN32
    ::SetHandleInformation(reinterpret_cast<HANDLE>(static_cast<SOCKET>(socket.native_handle())),
                           HANDLE_FLAG_INHERIT, 0);
#else
    int descriptor = socket.native_handle();
    ::fcntl(descriptor, F_SETFD, ::fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
#endif
}

} // namespace veloxa::server
