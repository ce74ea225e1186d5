#include "close_on_exec.hpp"

#include <fcntl.h>

namespace veloxa::platform {

void closeOnExec(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFD);
    if (flags != -1) {
        fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    }
}

} // namespace veloxa::platform
