// What gradex's tables will take, from the counts of its command line,
// checked before any table is allocated.
#pragma once

#include <vector>

#include "command_line.hpp"
#include "rater_likelihood.hpp"

namespace ratermode {

// A data file (not a table, which was read whole) too small to hold the 2 x nresp x nquest x nrater integers
// the counts need is read first, and found short (status 4) within the
// memory its own numbers take; then a run whose tables would need more
// than --max-memory or the memory available is refused (status 2) with
// what it needs. Nothing is written before.
void require_memory_for(const RunSize& size);

// Once the data is read: the same tables with the rater moves' cells of
// the ratings given (16 bytes a rating), against the same limit; refused
// as above, before any output file exists.
void require_memory_with_cells(const RunSize& size, const std::vector<hrm::RatedRows>& rows);

}  // namespace ratermode
