/*
 * Tests a byte count against 80% of physical memory and then against 80% of the room under the
 * address-space limit, and returns the words for the first bound it exceeds.
 */
#include "memory_check.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "available_memory.hpp"

namespace summary {

namespace {

double physical_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    // An unknown memory size counts as infinite, so it refuses nothing.
    if (pages <= 0 || page_size <= 0)
        return HUGE_VAL;
    return static_cast<double>(pages) * static_cast<double>(page_size);
}

}  // namespace

std::string gigabytes(double bytes) {
    char buf[32];
    // Decimal gigabytes: 1.25e10 bytes give "12.5 GB".
    std::snprintf(buf, sizeof buf, "%.1f GB", bytes / 1e9);
    return buf;
}

std::string memory_shortfall(double bytes) {
    const double memory = physical_memory();
    if (bytes > 0.8 * memory)
        return "more than the " + gigabytes(memory) + " of memory allow";
    const double room = hrm::address_space_left_bytes();
    if (bytes > 0.8 * room)
        return "more than the " + gigabytes(room) + " that the address-space limit (ulimit -v) leaves";
    return "";
}

}  // namespace summary
