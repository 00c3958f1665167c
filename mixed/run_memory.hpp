// What gradex-mc's tables will take, from the counts of its command line,
// checked before any table is allocated.
#pragma once

#include "command_line.hpp"

namespace mixed {

// An input file too small to hold the numbers the counts need is read
// first, and found short (status 4) within the memory its own numbers
// take; then a run whose tables would need more than --max-memory or the
// memory available is refused (status 2) with what it needs. Nothing is
// written before.
void require_memory_for(const RunSize& size);

}  // namespace mixed
