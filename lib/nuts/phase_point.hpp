// A point of phase space and the leapfrog step between points: the kinetic
// energy is p' M^-1 p / 2 with M^-1 = inv_metric (metric.hpp).
#pragma once

#include <vector>

#include "metric.hpp"
#include "target.hpp"

namespace hrm {

struct PhasePoint {
    std::vector<double> q;     // position (unconstrained parameters)
    std::vector<double> p;     // momentum
    std::vector<double> grad;  // gradient of the log density at q
    double log_density = 0.0;
};

// The log density and its gradient at point.q.
void evaluate(const NutsTarget& target, PhasePoint& point);

// Kinetic plus potential energy; a point whose log density is not a number
// has infinite energy.
double hamiltonian(const PhasePoint& point, const Metric& inv_metric);

// One leapfrog step of size eps (negative: backwards in time).
void leapfrog(const NutsTarget& target, PhasePoint& point, const Metric& inv_metric, double eps);

// A fresh momentum from N(0, M): one rnorm() per coordinate, in order.
void draw_momentum(PhasePoint& point, const Metric& inv_metric);

}  // namespace hrm
