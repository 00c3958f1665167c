// The mixed-format model's posterior for the gradient sampler: the collapsed
// density of its rated and multiple-choice answers (population mean held at
// 0, inverse gamma(3, 1) variance, every location and rater free), and the
// maps between the sampler state and the unconstrained coordinates. The
// rater regression is not part of it: it takes the raters' values as data.
#pragma once

#include "command_line.hpp"
#include "input.hpp"
#include "collapsed_density.hpp"
#include "state.hpp"

namespace mixed {

hrm::CollapsedDensity make_nuts_density(const RunSize& size, const MixedData& data, bool noncentred,
                                        hrm::WorkerPool* pool);

void to_unconstrained(const hrm::CollapsedDensity& d, const SamplerState& s, double* q);
// Also rebuilds every rater's kernel from the new values.
void from_unconstrained(const hrm::CollapsedDensity& d, const double* q, SamplerState& s);

}  // namespace mixed
