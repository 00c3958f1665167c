/*
 * Starts a No-U-Turn chain and advances it one iteration at a time. Starting evaluates the target
 * at q0, plans the metric windows and searches for a step size; each iteration makes a transition
 * and, while warming, feeds its outcome to the step size and metric learning. When the target
 * changes between iterations, refresh_nuts_state has to run before the next one.
 */
#include "chain.hpp"

#include <utility>

namespace hrm {

NutsChain start_nuts_chain(const NutsTarget& target, const std::vector<double>& q0, int warmup,
                           const NutsSettings& settings) {
    const int dim = static_cast<int>(q0.size());
    return start_nuts_chain(target, q0, warmup, settings, unit_metric(dim, dense_start(settings, dim)));
}

NutsChain start_nuts_chain(const NutsTarget& target, const std::vector<double>& q0, int warmup,
                           const NutsSettings& settings, Metric start) {
    NutsChain c;
    c.state.q = q0;
    evaluate(target, c.state);
    const int dim = static_cast<int>(q0.size());
    const int dense_from = dense_start(settings, dim);
    c.inv_metric = std::move(start);
    c.settings = settings;
    c.warmup = warmup;
    c.windows = plan_metric_windows(warmup, dim, dense_from);
    c.step_size = find_step_size(target, c.state, c.inv_metric, 1.0);
    restart_dual_averaging(c.averaging, c.step_size);
    return c;
}

void refresh_nuts_state(const NutsTarget& target, NutsChain& chain) { evaluate(target, chain.state); }

TransitionInfo nuts_iteration(const NutsTarget& target, NutsChain& chain) {
    const TransitionInfo info = nuts_transition(target, chain.state, chain.inv_metric, chain.step_size, chain.settings);
    // Read before the counter advances: with a warmup of 100, iterations 0 to 99 warm up.
    const bool warming = chain.iteration < chain.warmup;
    if (info.divergent)
        ++(warming ? chain.warmup_divergences : chain.divergences);
    if (warming) {
        chain.step_size = learn_step_size(chain.averaging, info.accept_stat);
        if (learn_metric(chain.windows, chain.state.q, chain.inv_metric)) {
            // The old step size was tuned to the previous metric, so it only seeds a new search,
            // and the averaging restarts from what that finds.
            chain.step_size = find_step_size(target, chain.state, chain.inv_metric, chain.step_size);
            restart_dual_averaging(chain.averaging, chain.step_size);
        }
        // With a warmup of 0 this never runs and the step size found at the start stays.
        if (chain.iteration == chain.warmup - 1)
            chain.step_size = final_step_size(chain.averaging);
    }
    ++chain.iteration;
    return info;
}

}  // namespace hrm
