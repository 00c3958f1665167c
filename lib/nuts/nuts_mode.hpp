// The gradient sampler inside an estimator's run (--sampler nuts): the
// collapsed density of the run's data, the target over it, and the chain.
// Each estimator gives the maps between its state and the coordinates.
#pragma once

#include <memory>
#include <vector>

#include "chain.hpp"
#include "climb.hpp"
#include "collapsed_density.hpp"
#include "population_draw.hpp"
#include "start_metric.hpp"

namespace hrm {

// What an estimator chooses of the sampler, with the measurements that
// chose it beside its own sweep.
struct NutsChoices {
    bool dense_global = true;     // the metric's dense block over every coordinate after the proficiencies
    bool population_draw = true;  // the population's exact draw after each iteration (population_draw.hpp)
    bool curvature_start = true;  // warm-up from each coordinate's curvature at the start (start_metric.hpp), not the unit metric
};

// Made in place and never moved: target points at density.
struct NutsMode {
    CollapsedDensity density;
    NutsTarget target;
    NutsChain chain;
    bool population_draw = false;
    std::vector<double> theta;  // the population draw's scratch
};

// Steps of the climb that starts a chain: enough to leave the steep slopes
// around a random start (200 and 20 both kept a 600-examinee gradex chain
// out of a far stiff region its first trajectory reached from the start
// itself), few enough not to settle in a sharp minor mode (200 took a
// 4000-examinee gradex-mc chain to a rater spread of 0.001, where the
// step size fell to 1e-7; 20 and none did not).
inline constexpr int kStartClimbSteps = 20;

// The sampler from the state's values (to_q(density, q) writes them as
// coordinates) moved towards the posterior's mode (climb.hpp), with
// `warmup` warm-up sweeps; its first step size is searched for here, so the
// search's momenta follow the starting values in the random stream.
template <typename ToCoordinates>
std::shared_ptr<NutsMode> make_nuts_mode(CollapsedDensity density, ToCoordinates to_q, int warmup,
                                         NutsChoices choices) {
    auto mode = std::make_shared<NutsMode>();
    mode->density = std::move(density);
    mode->target = nuts_target(mode->density);
    std::vector<double> q0(static_cast<std::size_t>(mode->target.dim));
    to_q(mode->density, q0.data());
    climb_to_mode(mode->target, q0, kStartClimbSteps);
    NutsSettings settings;
    if (choices.dense_global)
        settings.dense_from = mode->density.nresp;
    mode->chain = choices.curvature_start
                      ? start_nuts_chain(mode->target, q0, warmup, settings,
                                         curvature_metric(mode->target, q0, mode->density.nresp,
                                                          dense_start(settings, mode->target.dim)))
                      : start_nuts_chain(mode->target, q0, warmup, settings);
    mode->population_draw = choices.population_draw;
    return mode;
}

// One iteration, then the population's draw when chosen; from_q(density,
// q) then puts the new values in the estimator's state.
template <typename FromCoordinates>
TransitionInfo nuts_step(NutsMode& n, FromCoordinates from_q) {
    const TransitionInfo info = nuts_iteration(n.target, n.chain);
    if (n.population_draw) {
        draw_population_given_proficiencies(n.density, n.chain.state.q.data(), n.theta);
        refresh_nuts_state(n.target, n.chain);
    }
    from_q(n.density, n.chain.state.q.data());
    return info;
}

}  // namespace hrm
