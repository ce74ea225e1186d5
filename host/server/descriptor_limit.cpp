#include "descriptor_limit.hpp"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace veloxa::server {

void raiseDescriptorLimit() {
#ifndef _WIN32
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
#endif
}

} // namespace veloxa::server
