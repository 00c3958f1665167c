// The convergence warnings printed after the table, one line each.
#pragma once

#include <string>
#include <vector>

#include "draws.hpp"
#include "table.hpp"

namespace summary {

struct Targets {
    double rhat = 1.01;           // R-hat above this fails
    double ess_per_chain = 100.0;  // ess_bulk or ess_tail below this many a chain fails
};

// How many parameters fail R-hat and how many fail the effective sample
// size, each with the worst three named and a rough number of sweeps that
// would reach the target; and the raw parameters that fail R-hat while
// their identified contrast passes. Empty when all is well.
std::vector<std::string> convergence_warnings(const SummaryTable& table, const ChainSet& chains, Targets targets = {});

}  // namespace summary
