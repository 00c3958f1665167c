// The rater-mode model's posterior for the gradient sampler: the collapsed
// density of its data (the rater groups of the state), and the
// maps between the sampler state and the unconstrained coordinates.
#pragma once

#include "collapsed_density.hpp"
#include "command_line.hpp"
#include "input.hpp"
#include "rater_groups.hpp"
#include "state.hpp"

namespace ratermode {

hrm::CollapsedDensity make_nuts_density(const RunSize& size, const RaterData& data, const hrm::RaterGroups& groups,
                                        bool noncentred, hrm::WorkerPool* pool);

void to_unconstrained(const hrm::CollapsedDensity& d, const SamplerState& s, double* q);
// Also rebuilds the kernels trans[k][m] of modes 1..nmode from the new
// values (mode 0's are never used: no present score has mode 0).
void from_unconstrained(const hrm::CollapsedDensity& d, const double* q, SamplerState& s);

}  // namespace ratermode
