// How much memory a run may still take, so that a run too large for the
// machine is refused with a message instead of failing inside an
// allocation.
#pragma once

#include <string>

namespace hrm {

// The smaller of the memory the system reports available for new
// allocations (MemAvailable, else the free physical pages) and what the
// process's address-space limit (ulimit -v) leaves beside what it already
// maps, in bytes. HUGE_VAL when neither can be found out.
double available_memory_bytes();

// Bytes as "<3 significant digits> GiB", the unit of every memory message.
std::string gib_text(double bytes);

}  // namespace hrm
