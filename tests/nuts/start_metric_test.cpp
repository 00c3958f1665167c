// The metric a warm-up starts from: on a normal density it is the density's
// covariance, the proficiency-like coordinates' variances and the dense
// block alike; where the curvature is not a maximum's it keeps the unit
// metric's values.
#include <gtest/gtest.h>

#include <vector>

#include "start_metric.hpp"

namespace {

// log density -q' P q / 2 with the precision P (dim x dim, row by row).
struct Quadratic {
    int dim;
    std::vector<double> precision;
};

double quadratic_density(const void* m, const double* q, double* grad) {
    const auto& t = *static_cast<const Quadratic*>(m);
    double lp = 0.0;
    for (int i = 0; i < t.dim; ++i) {
        double row = 0.0;
        for (int j = 0; j < t.dim; ++j)
            row += t.precision[i * t.dim + j] * q[j];
        grad[i] = -row;
        lp -= 0.5 * q[i] * row;
    }
    return lp;
}

// The inverse by Gauss-Jordan elimination (the test's matrices are small
// and well conditioned).
std::vector<double> inverse(std::vector<double> a, int n) {
    std::vector<double> inv(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        inv[i * n + i] = 1.0;
    for (int c = 0; c < n; ++c) {
        const double p = a[c * n + c];
        for (int j = 0; j < n; ++j) {
            a[c * n + j] /= p;
            inv[c * n + j] /= p;
        }
        for (int r = 0; r < n; ++r)
            if (r != c) {
                const double f = a[r * n + c];
                for (int j = 0; j < n; ++j) {
                    a[r * n + j] -= f * a[c * n + j];
                    inv[r * n + j] -= f * inv[c * n + j];
                }
            }
    }
    return inv;
}

// Four separable coordinates of different scales, each tied to three later
// coordinates that are correlated among themselves.
Quadratic tied_normal() {
    const int n = 4, k = 3, dim = n + k;
    Quadratic t{dim, std::vector<double>(dim * dim, 0.0)};
    auto at = [&](int i, int j) -> double& { return t.precision[i * dim + j]; };
    const double own[n] = {400.0, 2.0, 0.5, 30.0};
    for (int i = 0; i < n; ++i) {
        at(i, i) = own[i];
        for (int a = 0; a < k; ++a)
            at(i, n + a) = at(n + a, i) = 0.05 * (i + 1) * (a % 2 == 0 ? 1.0 : -1.0) * (a + 1);
    }
    const double later[k][k] = {{50.0, 20.0, -5.0}, {20.0, 30.0, 4.0}, {-5.0, 4.0, 10.0}};
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b)
            at(n + a, n + b) = later[a][b];
    return t;
}

TEST(LaplaceMetric, IsTheCovarianceOfANormalDensity) {
    const Quadratic t = tied_normal();
    const hrm::NutsTarget target{t.dim, &t, quadratic_density};
    const std::vector<double> cov = inverse(t.precision, t.dim);
    const std::vector<double> q = {0.3, -1.0, 2.0, 0.1, 0.5, -0.2, 1.5};
    const int n = 4, k = 3;
    for (const int dense_from : {n, t.dim}) {
        SCOPED_TRACE(dense_from == n ? "dense block" : "diagonal");
        const hrm::Metric m = hrm::laplace_metric(target, q, n, dense_from);
        for (int i = 0; i < t.dim; ++i)
            EXPECT_NEAR(m.diag[i], cov[i * t.dim + i], 1e-7 * cov[i * t.dim + i]) << "coordinate " << i;
        if (dense_from == n) {
            for (int a = 0; a < k; ++a)
                for (int b = 0; b < k; ++b)
                    EXPECT_NEAR(m.dense[a * k + b], cov[(n + a) * t.dim + n + b], 1e-9) << a << ", " << b;
        }
    }
}

TEST(LaplaceMetric, KeepsTheUnitMetricWhereTheCurvatureIsNoMaximum) {
    // Coordinate 1 curves upwards; then the later block alone curves upwards.
    Quadratic t = tied_normal();
    t.precision[1 * t.dim + 1] = -3.0;
    const hrm::NutsTarget target{t.dim, &t, quadratic_density};
    const std::vector<double> q(t.dim, 0.2);
    const hrm::Metric m = hrm::laplace_metric(target, q, 4, 4);
    EXPECT_EQ(m.diag[1], 1.0);
    EXPECT_GT(m.diag[0], 0.0);
    EXPECT_LT(m.diag[0], 1.0);  // 1 / 400 and a little more

    Quadratic u = tied_normal();
    u.precision[5 * u.dim + 5] = -30.0;
    const hrm::NutsTarget target_u{u.dim, &u, quadratic_density};
    const hrm::Metric mu = hrm::laplace_metric(target_u, q, 4, 4);
    EXPECT_EQ(mu.diag[5], 1.0);
    EXPECT_NEAR(mu.diag[4], 1.0 / 50.0, 1e-9);  // its own curvature only
    EXPECT_EQ(mu.dense[0 * 3 + 1], 0.0);         // the block diagonal
    EXPECT_NEAR(mu.diag[0], 1.0 / 400.0, 1e-9);
}

}  // namespace
