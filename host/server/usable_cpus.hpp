// How many processors this process may run on: its affinity mask where the system has one (a
// process started under `taskset -c 0` gets 1), else the machine's count. Threads beyond that
// only take turns on the same processors and add to every request's wait.
#pragma once

namespace veloxa::server {

// At least 1.
unsigned usableCpus();

} // namespace veloxa::server
