// One sweep of the sampler: every latent ideal rating and proficiency,
// every item, the population, the two rater groups and the modes, in this
// fixed order (the order of the random draws fixes every chain), with the
// draws written as they become final.
#pragma once

#include "command_line.hpp"
#include "data_file.hpp"
#include "run_files.hpp"
#include "sampler_state.hpp"

namespace ratermode {

void sweep(int it, SamplerState& s, RaterData& data, const RunSize& size, RunFiles& files);

}  // namespace ratermode
