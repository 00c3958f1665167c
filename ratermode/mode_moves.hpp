// The moves of each rating mode's shift and spread factor, judged on every
// rating given in that mode. Mode 0 (no mode recorded) is never moved.
#pragma once

#include "rated_scores.hpp"
#include "rater_likelihood.hpp"
#include "state.hpp"

namespace ratermode {

// Shift move of mode m: normal random walk of the given scale, normal
// prior. One rnorm, then one uniform. On acceptance every rater's kernel of
// mode m follows. Returns whether the move was accepted.
bool update_mode_shift(int m, KernelPieces kp, const RatedScores& scores, double scale, hrm::LogKernelTables& tables);

// Spread move of mode m: log-normal random walk of the given scale,
// log-normal prior with the Hastings correction. One rnorm, then one
// uniform. Returns whether the move was accepted.
bool update_mode_spread(int m, KernelPieces kp, const RatedScores& scores, double scale,
                        hrm::LogKernelTables& tables);

}  // namespace ratermode
