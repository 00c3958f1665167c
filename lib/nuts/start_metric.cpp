#include "start_metric.hpp"

#include <algorithm>
#include <cmath>

namespace hrm {

namespace {

constexpr double kStep = 1e-4;
constexpr double kSmallest = 1e-6, kLargest = 1e6;

double bounded(double v) { return std::isfinite(v) && v > 0.0 ? std::clamp(v, kSmallest, kLargest) : 1.0; }

// (grad(q + h e) - grad(q - h e)) / 2h, with e the coordinates [from, to).
std::vector<double> gradient_difference(const NutsTarget& t, const std::vector<double>& q, int from, int to, double h) {
    const std::size_t dim = q.size();
    std::vector<double> up = q, down = q, gu(dim), gd(dim);
    for (int i = from; i < to; ++i) {
        up[i] += h;
        down[i] -= h;
    }
    log_density_gradient(t, up.data(), gu.data());
    log_density_gradient(t, down.data(), gd.data());
    for (std::size_t i = 0; i < dim; ++i)
        gu[i] = (gu[i] - gd[i]) / (2 * h);
    return gu;
}

// The inverse of the k x k symmetric a, from its Cholesky factor; false when
// a is not positive definite.
bool invert_positive(const std::vector<double>& a, std::size_t k, std::vector<double>& inv) {
    std::vector<double> l(k * k, 0.0);
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = 0; j <= i; ++j) {
            double s = a[i * k + j];
            for (std::size_t c = 0; c < j; ++c)
                s -= l[i * k + c] * l[j * k + c];
            if (i == j) {
                if (!(s > 0.0) || !std::isfinite(s))
                    return false;
                l[i * k + i] = std::sqrt(s);
            } else {
                l[i * k + j] = s / l[j * k + j];
            }
        }
    // Column by column: solve L y = e_c, then L' x = y.
    inv.assign(k * k, 0.0);
    std::vector<double> y(k);
    for (std::size_t c = 0; c < k; ++c) {
        for (std::size_t i = 0; i < k; ++i) {
            double s = i == c ? 1.0 : 0.0;
            for (std::size_t j = 0; j < i; ++j)
                s -= l[i * k + j] * y[j];
            y[i] = s / l[i * k + i];
        }
        for (std::size_t ii = k; ii-- > 0;) {
            double s = y[ii];
            for (std::size_t j = ii + 1; j < k; ++j)
                s -= l[j * k + ii] * inv[j * k + c];
            inv[ii * k + c] = s / l[ii * k + ii];
        }
    }
    return true;
}

}  // namespace

Metric laplace_metric(const NutsTarget& target, const std::vector<double>& q, int separable, int dense_from) {
    const int dim = target.dim;
    const std::size_t n = static_cast<std::size_t>(separable), k = static_cast<std::size_t>(dim - separable);
    Metric m = unit_metric(dim, dense_from);

    // Precisions: own[i] = -H_ii of a proficiency, cross = -H between the
    // proficiencies (rows) and the later coordinates, later = -H among those.
    std::vector<double> own(n, 1.0), cross(n * k, 0.0), later(k * k, 0.0);
    if (n > 0) {
        const std::vector<double> d = gradient_difference(target, q, 0, separable, kStep);
        for (std::size_t i = 0; i < n; ++i)
            own[i] = -d[i];
    }
    for (std::size_t j = 0; j < k; ++j) {
        const int c = separable + static_cast<int>(j);
        const double h = kStep * std::max(1.0, std::abs(q[c]));
        const std::vector<double> d = gradient_difference(target, q, c, c + 1, h);
        for (std::size_t i = 0; i < n; ++i)
            cross[i * k + j] = -d[i];
        for (std::size_t i = 0; i < k; ++i)
            later[i * k + j] = -d[n + i];
    }
    // A proficiency whose curvature is not a maximum's keeps the unit metric
    // and is left out of the Schur complement.
    std::vector<bool> usable(n);
    for (std::size_t i = 0; i < n; ++i)
        usable[i] = std::isfinite(own[i]) && own[i] > 0.0;

    // S = C - B' D^-1 B over the later coordinates, symmetrised.
    std::vector<double> schur(k * k);
    for (std::size_t a = 0; a < k; ++a)
        for (std::size_t b = 0; b < k; ++b) {
            double s = 0.5 * (later[a * k + b] + later[b * k + a]);
            for (std::size_t i = 0; i < n; ++i)
                if (usable[i])
                    s -= cross[i * k + a] * cross[i * k + b] / own[i];
            schur[a * k + b] = s;
        }
    std::vector<double> cov;
    const bool joint = invert_positive(schur, k, cov);
    for (std::size_t i = 0; i < n; ++i) {
        if (!usable[i])
            continue;
        double v = 1.0 / own[i];
        if (joint) {
            // + w' Sigma w with w = B_i / D_i: what the later coordinates add.
            for (std::size_t a = 0; a < k; ++a)
                for (std::size_t b = 0; b < k; ++b)
                    v += cross[i * k + a] * cov[a * k + b] * cross[i * k + b] / (own[i] * own[i]);
        }
        m.diag[i] = bounded(v);
    }
    if (!joint) {
        // Each later coordinate's own curvature, where it is a maximum's.
        cov.assign(k * k, 0.0);
        for (std::size_t a = 0; a < k; ++a)
            cov[a * k + a] = later[a * k + a] > 0.0 ? 1.0 / later[a * k + a] : 1.0;
    }
    // The later coordinates: the block's covariances where the metric is
    // dense from the first of them; their variances otherwise.
    std::vector<double> block(k * k);
    for (std::size_t a = 0; a < k; ++a)
        for (std::size_t b = 0; b < k; ++b)
            block[a * k + b] = a == b ? bounded(cov[a * k + a]) : cov[a * k + b];
    for (std::size_t a = 0; a < k; ++a)
        m.diag[n + a] = block[a * k + a];
    const std::size_t from = static_cast<std::size_t>(dense_from), kk = static_cast<std::size_t>(dim) - from;
    if (dense_from == separable) {
        set_dense_block(m, block);
    } else if (kk > 0) {
        std::vector<double> diagonal(kk * kk, 0.0);
        for (std::size_t a = 0; a < kk; ++a)
            diagonal[a * kk + a] = m.diag[from + a];
        set_dense_block(m, diagonal);
    }
    return m;
}

}  // namespace hrm
