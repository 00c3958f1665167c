// The gradient sampler's sweep of gradex (--sampler nuts): one iteration
// of the No-U-Turn sampler on the posterior with the latent ideal ratings
// summed out, in unconstrained coordinates (nuts_density.hpp), then every
// draw file's line of the new values and a line of nuts.out. See
// docs/nuts.md.
#pragma once

#include <memory>
#include <vector>

#include "chain.hpp"
#include "command_line.hpp"
#include "draw_files.hpp"
#include "input.hpp"
#include "nuts/collapsed_density.hpp"
#include "state.hpp"

namespace ratermode {

// Made in place and never moved: target points at density.
struct NutsMode {
    hrm::CollapsedDensity density;
    hrm::NutsTarget target;
    hrm::NutsChain chain;
};

// The sampler from the state's starting values, with `warmup` warm-up
// sweeps; its first step size is searched for here (the search's momenta
// follow the starting proficiencies in the random stream).
std::shared_ptr<NutsMode> make_nuts_mode(const RunSize& size, const RaterData& data, SamplerState& s, int warmup);

void nuts_sweep(int it, NutsMode& n, SamplerState& s, RunFiles& files);

}  // namespace ratermode
