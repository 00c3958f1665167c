// The moves of each rating mode's shift and spread factor, judged on every
// rating given in that mode. Mode 0 (no mode recorded) is never moved.
#pragma once

#include "command_line.hpp"
#include "data_file.hpp"
#include "sampler_state.hpp"

namespace ratermode {

// Shift move of mode m: normal random walk (scale_shift), normal(0, 9) prior.
// One rnorm, then one uniform. On acceptance every rater's kernel of mode m
// is rebuilt.
void update_mode_shift(int m, SamplerState& s, const RaterData& data, const RunSize& size);

// Spread move of mode m: log-normal random walk (scale_spread), log-normal
// prior (log spread normal(0, 9)) with the Hastings correction. One rnorm,
// then one uniform.
void update_mode_spread(int m, SamplerState& s, const RaterData& data, const RunSize& size);

}  // namespace ratermode
