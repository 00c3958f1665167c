// The metric a chain's warm-up starts from: the covariance of the Laplace
// approximation at the start (the inverse of minus the log density's
// Hessian), from central differences of the gradient. With the unit metric
// the first trajectories of a posterior whose scales differ by orders of
// magnitude need step sizes of a few hundredths and trees of 100 to 200
// leapfrog steps until the first window has learnt the scales.
//
// The coordinates before `separable` (the examinees' proficiencies) have no
// second derivative across one another, so one pair of gradients with all
// of them moved gives every one's own curvature; each later coordinate
// takes a pair of its own, which also gives its row against every
// proficiency. The block of the later coordinates is then the Schur
// complement's inverse, and each proficiency's variance includes what the
// later coordinates add to it.
#pragma once

#include <vector>

#include "metric.hpp"
#include "target.hpp"

namespace hrm {

// At q (2 + 2 (dim - separable) gradients). Where the curvature is not
// that of a maximum (a coordinate's own curvature not negative, or the
// later coordinates' block not negative definite), that part keeps the
// unit metric's values; every variance is bounded to [1e-6, 1e6].
Metric laplace_metric(const NutsTarget& target, const std::vector<double>& q, int separable, int dense_from);

}  // namespace hrm
