// The rater-mode model's posterior for the gradient sampler: the collapsed
// density of its data (raters 0 to 6 and 7 onwards the two groups), and the
// maps between the sampler state and the unconstrained coordinates.
#pragma once

#include "command_line.hpp"
#include "input.hpp"
#include "nuts/collapsed_density.hpp"
#include "state.hpp"

namespace ratermode {

hrm::CollapsedDensity make_nuts_density(const RunSize& size, const RaterData& data, bool noncentred,
                                        hrm::WorkerPool* pool);

void to_unconstrained(const hrm::CollapsedDensity& d, const SamplerState& s, double* q);
// Also rebuilds the kernels trans[k][m] of modes 1..nmode from the new
// values (mode 0's are never used: no present score has mode 0).
void from_unconstrained(const hrm::CollapsedDensity& d, const double* q, SamplerState& s);

}  // namespace ratermode
