// The moves of each rating mode's shift and spread factor, judged on every
// rating given in that mode. Mode 0 (no mode recorded) is never moved.
#pragma once

#include "command_line.hpp"
#include "input.hpp"
#include "state.hpp"

namespace ratermode {

// Shift move of mode m: normal random walk, normal prior. One rnorm, then
// one uniform. On acceptance every rater's kernel of mode m follows. Returns
// whether the move was accepted.
bool update_mode_shift(int m, SamplerState& s, const RaterData& data, const RunSize& size);

// Spread move of mode m: log-normal random walk, log-normal prior with the
// Hastings correction. One rnorm, then one uniform. Returns whether the move
// was accepted.
bool update_mode_spread(int m, SamplerState& s, const RaterData& data, const RunSize& size);

}  // namespace ratermode
