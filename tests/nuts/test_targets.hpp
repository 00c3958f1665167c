// Densities with known answers for the sampler's tests.
#pragma once

#include <cmath>
#include <vector>

#include "target.hpp"

namespace nuts_test {

// Independent normals with the given standard deviations.
struct Independent {
    std::vector<double> sd;
};
inline double independent_density(const void* m, const double* q, double* grad) {
    const auto& t = *static_cast<const Independent*>(m);
    double lp = 0.0;
    for (std::size_t i = 0; i < t.sd.size(); ++i) {
        const double v = t.sd[i] * t.sd[i];
        lp -= 0.5 * q[i] * q[i] / v;
        grad[i] = -q[i] / v;
    }
    return lp;
}
inline hrm::NutsTarget independent_target(const Independent& t) {
    return {static_cast<int>(t.sd.size()), &t, independent_density};
}

// A bivariate normal with means mu, standard deviations sd and correlation r.
struct Bivariate {
    double mu[2];
    double sd[2];
    double r;
};
inline double bivariate_density(const void* m, const double* q, double* grad) {
    const auto& t = *static_cast<const Bivariate*>(m);
    const double a = (q[0] - t.mu[0]) / t.sd[0];
    const double b = (q[1] - t.mu[1]) / t.sd[1];
    const double k = 1.0 / (1.0 - t.r * t.r);
    grad[0] = -k * (a - t.r * b) / t.sd[0];
    grad[1] = -k * (b - t.r * a) / t.sd[1];
    return -0.5 * k * (a * a - 2.0 * t.r * a * b + b * b);
}
inline hrm::NutsTarget bivariate_target(const Bivariate& t) { return {2, &t, bivariate_density}; }

// Neal's funnel: v ~ N(0, 3^2), x_i | v ~ N(0, e^v): its neck makes
// fixed-step trajectories diverge.
struct Funnel {
    int dim;  // v and dim - 1 x's
};
inline double funnel_density(const void* m, const double* q, double* grad) {
    const auto& t = *static_cast<const Funnel*>(m);
    const double v = q[0];
    double lp = -v * v / 18.0;
    grad[0] = -v / 9.0;
    for (int i = 1; i < t.dim; ++i) {
        lp += -0.5 * v - 0.5 * q[i] * q[i] * std::exp(-v);
        grad[0] += -0.5 + 0.5 * q[i] * q[i] * std::exp(-v);
        grad[i] = -q[i] * std::exp(-v);
    }
    return lp;
}
inline hrm::NutsTarget funnel_target(const Funnel& t) { return {t.dim, &t, funnel_density}; }

}  // namespace nuts_test
