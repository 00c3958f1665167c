// The gradient sampler's sweep of gradex (--sampler nuts): one iteration
// of the No-U-Turn sampler on the posterior with the latent ideal ratings
// summed out (nuts_density.hpp), then every draw file's line of the new
// values and a line of nuts.out. See docs/nuts.md.
#pragma once

#include <memory>

#include "command_line.hpp"
#include "draw_files.hpp"
#include "input.hpp"
#include "nuts_mode.hpp"
#include "state.hpp"

namespace ratermode {

std::shared_ptr<hrm::NutsMode> make_nuts_mode(const RunSize& size, const RaterData& data, SamplerState& s,
                                              int warmup);

void nuts_sweep(int it, hrm::NutsMode& n, SamplerState& s, RunFiles& files);

}  // namespace ratermode
