// The moves of the raters' shifts and spreads, a group of raters
// (SamplerState::groups) at a time: a move changes one kind of parameter of
// every rater of the group at once, and the group's last rater absorbs the
// others' moves, so each group keeps the sum of its shifts and the product
// of its spreads.
#pragma once

#include <vector>

#include "rated_scores.hpp"
#include "rater_groups.hpp"
#include "state.hpp"

namespace ratermode {

using hrm::RaterGroup;

// Shift move of a group: a normal random walk of scale scales[k] for each
// free rater k (one rnorm each, in rater order), normal prior on the free
// raters, then one uniform. On acceptance the group's phi and kernels of
// modes 1..nmode change. Returns whether the move was accepted.
bool update_phi_group(RaterGroup g, KernelPieces kp, const RatedScores& scores, const std::vector<double>& scales,
                      RaterWork& w);

// Spread move of a group: a log-normal random walk of scale scales[k] for
// each free rater k (one rnorm each), log-normal prior with the Hastings
// correction, then one uniform. Returns whether the move was accepted.
bool update_psi_group(RaterGroup g, KernelPieces kp, const RatedScores& scores, const std::vector<double>& scales,
                      RaterWork& w);

}  // namespace ratermode
