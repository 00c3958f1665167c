// The step size during warm-up: a first guess by doubling or halving until
// one leapfrog step's acceptance crosses 0.8, then dual averaging
// (Hoffman and Gelman 2014, section 3.2) towards a target mean acceptance.
#pragma once

#include <vector>

#include "phase_point.hpp"

namespace hrm {

struct DualAveraging {
    double target = 0.8;  // delta: the mean acceptance aimed at
    double gamma = 0.05;
    double kappa = 0.75;
    double t0 = 10.0;
    double mu = 0.0;  // log(10 eps0): where the iterates shrink to
    int count = 0;
    double s_bar = 0.0;  // running mean of target - acceptance
    double x_bar = 0.0;  // the averaged log step size
};

// Starts the averaging afresh from step size eps.
void restart_dual_averaging(DualAveraging& da, double eps);

// One update with an iteration's mean acceptance; the step size for the
// next iteration.
double learn_step_size(DualAveraging& da, double accept_stat);

// The averaged step size, kept after warm-up.
double final_step_size(const DualAveraging& da);

// From eps, doubles (or halves) the step until the acceptance of one
// leapfrog step from state, with a fresh momentum each try, crosses 0.8.
// Draws a momentum per try; state is only read. Gives up (and returns the
// last size) beyond 1e7 or below 1e-300.
double find_step_size(const NutsTarget& target, const PhasePoint& state, const Metric& inv_metric,
                      double eps);

}  // namespace hrm
