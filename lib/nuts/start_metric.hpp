// The metric a chain's warm-up can start from instead of the unit one: each
// coordinate's variance given all the others at the start, the inverse of
// minus the log density's second derivative in it, from central
// differences of the gradient. With the unit metric the first trajectories
// of a posterior whose scales differ by orders of magnitude need step sizes
// of a few hundredths and trees of 100 to 200 leapfrog steps until the
// first window has learnt the scales.
//
// The coordinates before `separable` (the examinees' proficiencies) have no
// second derivative across one another, so one pair of gradients with all
// of them moved gives every one's own; each later coordinate takes a pair
// of its own.
//
// Conditional variances, not the joint Laplace approximation: from a start
// short of the mode, in the non-centred form (theta = mu + sigma z), the
// joint curvature is not that of a maximum (the log variance against every
// z), while each coordinate's own still is.
#pragma once

#include <vector>

#include "metric.hpp"
#include "target.hpp"

namespace hrm {

// At q (2 + 2 (dim - separable) gradients), the dense block from
// dense_from on diagonal. A coordinate whose own curvature is not that of a
// maximum keeps the unit metric's 1; every variance is bounded to
// [1e-6, 1], the unit metric's being the largest (away from the mode a flat
// stretch overstates a coordinate's spread, and trajectories overshoot).
Metric curvature_metric(const NutsTarget& target, const std::vector<double>& q, int separable, int dense_from);

}  // namespace hrm
