// The gradient sampler's sweep of gradex-mc (--sampler nuts): one iteration
// of the No-U-Turn sampler on the posterior of everything but the rater
// regression, with the latent ideal ratings summed out (nuts_density.hpp),
// then the regression's exact draw given the raters' new values, as every
// sampler of gradex-mc draws it; every draw file's line and a line of
// nuts.out. See docs/nuts.md.
#pragma once

#include <memory>

#include "command_line.hpp"
#include "draw_files.hpp"
#include "input.hpp"
#include "nuts_mode.hpp"
#include "state.hpp"

namespace mixed {

std::shared_ptr<hrm::NutsMode> make_nuts_mode(const RunSize& size, const MixedData& data, SamplerState& s,
                                              int warmup);

void nuts_sweep(int it, hrm::NutsMode& n, const RunSize& size, const MixedData& data, SamplerState& s,
                RunFiles& files);

}  // namespace mixed
