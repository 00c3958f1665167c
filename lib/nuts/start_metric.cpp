/*
 * Builds a diagonal starting metric from second derivatives of the log density, taken as
 * differences of its gradient.
 */
#include "start_metric.hpp"

#include <algorithm>
#include <cmath>

namespace hrm {

namespace {

constexpr double kStep = 1e-4;
constexpr double kSmallest = 1e-6, kLargest = 1.0;

// d/dq_i of the gradient's entry i, for i in [from, to), moving those
// coordinates together by h (central differences).
void own_curvatures(const NutsTarget& t, const std::vector<double>& q, int from, int to, double h,
                    std::vector<double>& out) {
    // Moving a whole range at once needs just two gradients, but is right only if no entry's
    // gradient depends on another coordinate of the range.
    std::vector<double> up = q, down = q, gu(q.size()), gd(q.size());
    for (int i = from; i < to; ++i) {
        up[i] += h;
        down[i] -= h;
    }
    log_density_gradient(t, up.data(), gu.data());
    log_density_gradient(t, down.data(), gd.data());
    for (int i = from; i < to; ++i)
        out[i] = (gu[i] - gd[i]) / (2 * h);
}

}  // namespace

Metric curvature_metric(const NutsTarget& target, const std::vector<double>& q, int separable, int dense_from) {
    const int dim = target.dim;
    std::vector<double> curvature(static_cast<std::size_t>(dim), 0.0);
    if (separable > 0)
        own_curvatures(target, q, 0, separable, kStep, curvature);
    // The step grows with the coordinate: at q = 50 it is 0.005.
    for (int c = separable; c < dim; ++c)
        own_curvatures(target, q, c, c + 1, kStep * std::max(1.0, std::abs(q[c])), curvature);

    Metric m = unit_metric(dim, dense_from);
    for (int i = 0; i < dim; ++i) {
        // Curvature -4 gives 0.25. Zero or positive curvature gives no usable variance, and the
        // entry stays 1.
        const double v = -1.0 / curvature[i];
        if (std::isfinite(v) && v > 0.0)
            m.diag[i] = std::clamp(v, kSmallest, kLargest);
    }
    const std::size_t from = static_cast<std::size_t>(dense_from), k = static_cast<std::size_t>(dim) - from;
    // m.dense and m.chol still hold the unit block here; set_dense_block brings them in line with
    // the new diagonal.
    if (k > 0) {
        std::vector<double> block(k * k, 0.0);
        for (std::size_t a = 0; a < k; ++a)
            block[a * k + a] = m.diag[from + a];
        set_dense_block(m, block);
    }
    return m;
}

}  // namespace hrm
