#include "phase_point.hpp"

#include <cmath>
#include <limits>

#include "random.hpp"

namespace hrm {

void evaluate(const NutsTarget& target, PhasePoint& point) {
    point.grad.resize(point.q.size());
    point.log_density = target.log_density_gradient(target.model, point.q.data(), point.grad.data());
}

double hamiltonian(const PhasePoint& point, const std::vector<double>& inv_metric) {
    double kinetic = 0.0;
    for (std::size_t i = 0; i < point.p.size(); ++i)
        kinetic += point.p[i] * point.p[i] * inv_metric[i];
    const double h = 0.5 * kinetic - point.log_density;
    return std::isnan(h) ? std::numeric_limits<double>::infinity() : h;
}

std::vector<double> velocity(const std::vector<double>& p, const std::vector<double>& inv_metric) {
    std::vector<double> v(p.size());
    for (std::size_t i = 0; i < p.size(); ++i)
        v[i] = inv_metric[i] * p[i];
    return v;
}

void leapfrog(const NutsTarget& target, PhasePoint& point, const std::vector<double>& inv_metric, double eps) {
    const std::size_t n = point.q.size();
    for (std::size_t i = 0; i < n; ++i)
        point.p[i] += 0.5 * eps * point.grad[i];
    for (std::size_t i = 0; i < n; ++i)
        point.q[i] += eps * inv_metric[i] * point.p[i];
    evaluate(target, point);
    for (std::size_t i = 0; i < n; ++i)
        point.p[i] += 0.5 * eps * point.grad[i];
}

void draw_momentum(PhasePoint& point, const std::vector<double>& inv_metric) {
    point.p.resize(point.q.size());
    for (std::size_t i = 0; i < point.p.size(); ++i)
        point.p[i] = rnorm() / std::sqrt(inv_metric[i]);
}

}  // namespace hrm
