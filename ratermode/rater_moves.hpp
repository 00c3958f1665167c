// The moves of the raters' shifts and spreads, a group of raters
// (SamplerState::groups) at a time: a move changes one kind of parameter of
// every rater of the group at once, and the group's last rater absorbs the
// others' moves, so each group keeps the sum of its shifts and the product
// of its spreads.
#pragma once

#include "command_line.hpp"
#include "input.hpp"
#include "state.hpp"
#include "tuning.hpp"

namespace ratermode {

using hrm::RaterGroup;

// Shift move of a group: a normal random walk for each free rater (one rnorm
// each, in rater order), normal prior on the free raters, then one uniform.
// On acceptance the group's phi and kernels of modes 1..nmode change.
// Returns whether the move was accepted.
bool update_phi_group(RaterGroup g, SamplerState& s, const RaterData& data, const RunSize& size);

// Spread move of a group: a log-normal random walk for each free rater (one
// rnorm each), log-normal prior with the Hastings correction, then one
// uniform. Returns whether the move was accepted.
bool update_psi_group(RaterGroup g, SamplerState& s, const RaterData& data, const RunSize& size);

}  // namespace ratermode
