/*
 * Evaluates the target at a point and moves the point along a trajectory by half kick, drift, half
 * kick.
 */
#include "phase_point.hpp"

#include <cmath>
#include <limits>


namespace hrm {

void evaluate(const NutsTarget& target, PhasePoint& point) {
    point.grad.resize(point.q.size());
    point.log_density = target.log_density_gradient(target.model, point.q.data(), point.grad.data());
}

double hamiltonian(const PhasePoint& point, const Metric& inv_metric) {
    const double h = 0.5 * kinetic_twice(inv_metric, point.p) - point.log_density;
    // A NaN would make later comparisons of energies false; infinity orders above every finite
    // energy.
    return std::isnan(h) ? std::numeric_limits<double>::infinity() : h;
}

void leapfrog(const NutsTarget& target, PhasePoint& point, const Metric& inv_metric, double eps) {
    const std::size_t n = point.q.size();
    // point.grad must already belong to point.q; evaluate below renews it, so consecutive steps
    // cost one gradient each.
    for (std::size_t i = 0; i < n; ++i)
        point.p[i] += 0.5 * eps * point.grad[i];
    drift(point.q, point.p, inv_metric, eps);
    evaluate(target, point);
    for (std::size_t i = 0; i < n; ++i)
        point.p[i] += 0.5 * eps * point.grad[i];
}

void draw_momentum(PhasePoint& point, const Metric& inv_metric) { draw_momentum(point.p, inv_metric); }

}  // namespace hrm
