// One chain of the No-U-Turn sampler: its state, metric and step size and
// the warm-up that tunes them. Everything a chain carries is here, so that
// several chains in one process each keep their own.
//
// Random numbers of a chain, all from drand48 in this order: at the start
// the step-size search's momenta; each iteration a transition
// (transition.hpp), and during warm-up, when a metric window closes, the
// step-size search again from the adapted metric.
#pragma once

#include <vector>

#include "metric_windows.hpp"
#include "step_size.hpp"
#include "transition.hpp"

namespace hrm {

struct NutsChain {
    PhasePoint state;
    Metric inv_metric;  // M^-1
    double step_size = 1.0;
    DualAveraging averaging;
    MetricWindows windows;
    NutsSettings settings;
    int warmup = 0;
    int iteration = 0;     // iterations done
    long divergences = 0;  // divergent transitions after warm-up
    long warmup_divergences = 0;
};

// A chain at q0 with the unit metric, warm-up of the given length and its
// first step size found from 1 (draws the search's momenta).
NutsChain start_nuts_chain(const NutsTarget& target, const std::vector<double>& q0, int warmup,
                           const NutsSettings& settings = {});

// The same from the metric `start` (its dense block where settings have it).
NutsChain start_nuts_chain(const NutsTarget& target, const std::vector<double>& q0, int warmup,
                           const NutsSettings& settings, Metric start);

// Re-reads the log density and gradient at the chain's position, for a
// target that changed between iterations (other parameters drawn by other
// moves); q may be set beforehand.
void refresh_nuts_state(const NutsTarget& target, NutsChain& chain);

// One iteration: a transition, then during warm-up the step size's and the
// metric's learning. At the end of warm-up the step size becomes the
// averaged one and stays.
TransitionInfo nuts_iteration(const NutsTarget& target, NutsChain& chain);

}  // namespace hrm
