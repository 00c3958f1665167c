// Whether what a reader is about to hold fits in memory, asked before the
// allocation so that a run too large is refused with a message instead of
// failing inside it.
#pragma once

#include <string>

namespace summary {

// Empty when bytes fit in 80% of the machine's memory and of what the
// address-space limit (ulimit -v) leaves; else the words of the refusal,
// "more than the 1.2 GB of memory allow".
std::string memory_shortfall(double bytes);

// Bytes as "<one decimal> GB".
std::string gigabytes(double bytes);

}  // namespace summary
