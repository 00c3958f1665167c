/*
 * Carries the step size as a logarithm through warm-up. A rough size from find_step_size can seed
 * restart_dual_averaging; learn_step_size then feeds each acceptance into the shared
 * DualAveraging, and final_step_size reads its average.
 */
#include "step_size.hpp"

#include <cmath>

namespace hrm {

void restart_dual_averaging(DualAveraging& da, double eps) {
    da.mu = std::log(10.0 * eps);
    da.count = 0;
    da.s_bar = 0.0;
    da.x_bar = 0.0;
}

double learn_step_size(DualAveraging& da, double accept_stat) {
    ++da.count;
    const double a = accept_stat > 1.0 ? 1.0 : accept_stat;
    const double t = static_cast<double>(da.count);
    const double eta = 1.0 / (t + da.t0);
    // Acceptance above target pushes s_bar down and lengthens the step: a first acceptance of 1
    // gives x = mu + 0.36 with the defaults.
    da.s_bar = (1.0 - eta) * da.s_bar + eta * (da.target - a);
    const double x = da.mu - da.s_bar * std::sqrt(t) / da.gamma;
    const double weight = std::pow(t, -da.kappa);
    // The first weight is 1, which wipes out x_bar's starting 0.
    da.x_bar = (1.0 - weight) * da.x_bar + weight * x;
    return std::exp(x);
}

double final_step_size(const DualAveraging& da) { return std::exp(da.x_bar); }

namespace {

// H0 - H after one leapfrog step of size eps from state with a fresh momentum.
double one_step_gain(const NutsTarget& target, const PhasePoint& state, const Metric& inv_metric,
                     double eps) {
    PhasePoint z = state;
    draw_momentum(z, inv_metric);
    const double h0 = hamiltonian(z, inv_metric);
    leapfrog(target, z, inv_metric, eps);
    return h0 - hamiltonian(z, inv_metric);
}

}  // namespace

double find_step_size(const NutsTarget& target, const PhasePoint& state, const Metric& inv_metric,
                      double eps) {
    const double log_threshold = std::log(0.8);
    const bool grow = one_step_gain(target, state, inv_metric, eps) > log_threshold;
    for (;;) {
        const double gain = one_step_gain(target, state, inv_metric, eps);
        // The direction stays fixed while momenta are redrawn, so the first try may already return
        // eps unchanged.
        if (grow ? !(gain > log_threshold) : !(gain < log_threshold))
            return eps;
        const double next = grow ? 2.0 * eps : 0.5 * eps;
        if (next > 1e7 || next < 1e-300)
            return eps;
        eps = next;
    }
}

}  // namespace hrm
