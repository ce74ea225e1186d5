#include "usable_cpus.hpp"

#include <thread>

#ifdef __linux__
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>

#include <bit>
#endif

namespace veloxa::server {

namespace {

unsigned fromAffinity() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#elif defined(_WIN32)
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system))
        return static_cast<unsigned>(std::popcount(process));
#endif
    return 0;
}

} // namespace

unsigned usableCpus() {
    unsigned count = fromAffinity();
    if (count == 0)
        count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

} // namespace veloxa::server
