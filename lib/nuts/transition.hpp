// One transition of the No-U-Turn sampler with multinomial sampling of the
// trajectory's points (Hoffman and Gelman 2014; Betancourt 2017): the
// trajectory doubles, forwards or backwards at random, until the
// generalised no-U-turn criterion fails across the whole trajectory or
// across any of its subtrees, a leapfrog step diverges, or the tree reaches
// its largest depth. The next state is drawn from the points in proportion
// to exp(-H), biased towards the newest subtree at each doubling.
//
// Random numbers, in this order, all from drand48: a momentum (rnorm per
// coordinate), then per doubling one uniform for its direction, the
// uniforms of the subtree's merges (one per merge of two valid halves, in
// the order the merges complete) and, when the doubling's subtree is valid,
// one uniform for the choice between the trajectory's point and the
// subtree's (no uniform when the subtree outweighs the trajectory).
#pragma once

#include <vector>

#include "phase_point.hpp"

namespace hrm {

struct NutsSettings {
    int max_depth = 10;              // at most 2^max_depth - 1 leapfrog steps
    double max_energy_error = 1000;  // a step whose energy exceeds the start's by more diverges
    int dense_from = -1;             // first coordinate of the metric's dense block; -1: a diagonal metric
};

// The dense block's first coordinate over dim coordinates (dim: none).
inline int dense_start(const NutsSettings& settings, int dim) {
    return settings.dense_from < 0 ? dim : settings.dense_from;
}

struct TransitionInfo {
    double step_size = 0.0;
    int depth = 0;
    int leapfrog_steps = 0;
    bool divergent = false;
    double energy = 0.0;        // Hamiltonian at the state drawn
    double accept_stat = 0.0;   // mean of min(1, exp(H0 - H)) over the trajectory's points
};

// Moves state (q, log density and gradient; its momentum is redrawn) by one
// transition with step size eps under the inverse metric.
TransitionInfo nuts_transition(const NutsTarget& target, PhasePoint& state, const Metric& inv_metric,
                               double eps, const NutsSettings& settings);

}  // namespace hrm
