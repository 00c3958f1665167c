// A deterministic climb towards the posterior's mode before warm-up (a
// limited-memory BFGS ascent with a backtracking line search), so that the
// first trajectories do not start on the steep slopes far from the
// posterior's bulk: from there one trajectory can carry the chain into a
// far, stiff region whose step sizes the warm-up then shrinks until the
// chain cannot leave it. Draws no random numbers.
#pragma once

#include <vector>

#include "target.hpp"

namespace hrm {

// Moves q uphill for at most `iterations` steps, stopping early when a
// step gains less than 1e-8 in log density (relative) or no step along the
// search direction gains at all. A point where the density is not a
// finite number is never accepted. Returns the steps taken.
int climb_to_mode(const NutsTarget& target, std::vector<double>& q, int iterations);

}  // namespace hrm
