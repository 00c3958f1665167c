/*
 * Counts the processors in the calling thread's affinity mask, or those online when the mask
 * cannot be read.
 */
#include "allowed_processors.hpp"

#include <sched.h>
#include <unistd.h>

#include <algorithm>

namespace hrm {

int allowed_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace hrm
