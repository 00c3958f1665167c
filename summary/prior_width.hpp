// After the run: the parameters of a gradex run from a table whose
// posterior is barely narrower than their prior, or wider (draws that run
// away): data that say little about them. The priors are gradex's own
// (ratermode/tuning.hpp): normal on the item locations and steps, the rater
// shifts and the log spreads, the mode shifts and log spread factors.
#pragma once

#include <string>
#include <vector>

#include "draws.hpp"
#include "table.hpp"

namespace summary {

// A posterior sd at or above this share of the prior's is named.
inline constexpr double kPriorShare = 0.9;

// One warning per such parameter, "warning: NAME (LABEL): posterior sd S is
// P% of its prior's T: the data say little about it", spreads on the log
// scale. Only for gradex chains whose rows carry labels (a run from a
// table); otherwise none.
std::vector<std::string> prior_width_warnings(const SummaryTable& table, const ChainSet& chains);

}  // namespace summary
