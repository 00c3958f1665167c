// The metric a warm-up can start from: on a normal density each
// coordinate's variance given the others, whether the coordinates are the
// separable ones moved together or the later ones moved one by one; the
// unit metric's value where the curvature is not a maximum's or would
// widen it.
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

// Four separable coordinates, each tied to three later coordinates that are
// correlated among themselves; the own precisions on the diagonal.
Quadratic tied_normal(const std::vector<double>& own) {
    const int n = 4, k = 3, dim = n + k;
    Quadratic t{dim, std::vector<double>(dim * dim, 0.0)};
    auto at = [&](int i, int j) -> double& { return t.precision[i * dim + j]; };
    for (int i = 0; i < n; ++i)
        for (int a = 0; a < k; ++a)
            at(i, n + a) = at(n + a, i) = 0.05 * (i + 1) * (a % 2 == 0 ? 1.0 : -1.0) * (a + 1);
    const double later[k][k] = {{0, 20.0, -5.0}, {20.0, 0, 4.0}, {-5.0, 4.0, 0}};
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b)
            at(n + a, n + b) = later[a][b];
    for (int i = 0; i < dim; ++i)
        at(i, i) = own[i];
    return t;
}

TEST(CurvatureMetric, IsEachCoordinatesConditionalVariance) {
    const std::vector<double> own = {400.0, 2.0, 1.5, 30.0, 50.0, 30.0, 10.0};
    const Quadratic t = tied_normal(own);
    const hrm::NutsTarget target{t.dim, &t, quadratic_density};
    const std::vector<double> q = {0.3, -1.0, 2.0, 0.1, 0.5, -0.2, 1.5};
    for (const int dense_from : {4, t.dim}) {
        SCOPED_TRACE(dense_from == 4 ? "dense block" : "diagonal");
        const hrm::Metric m = hrm::curvature_metric(target, q, 4, dense_from);
        for (int i = 0; i < t.dim; ++i)
            EXPECT_NEAR(m.diag[i], 1.0 / own[i], 1e-9) << "coordinate " << i;
        if (dense_from == 4) {
            EXPECT_NEAR(m.dense[0], 1.0 / own[4], 1e-9);
            EXPECT_EQ(m.dense[1], 0.0);
        }
    }
}

TEST(CurvatureMetric, KeepsTheUnitMetricsValueWhereTheCurvatureSaysOtherwise) {
    // Coordinate 1 curves upwards, coordinate 2 hardly curves (variance 4),
    // coordinate 5 curves upwards.
    const std::vector<double> own = {400.0, -3.0, 0.25, 30.0, 50.0, -30.0, 10.0};
    const Quadratic t = tied_normal(own);
    const hrm::NutsTarget target{t.dim, &t, quadratic_density};
    const hrm::Metric m = hrm::curvature_metric(target, std::vector<double>(t.dim, 0.2), 4, 4);
    EXPECT_EQ(m.diag[1], 1.0);
    EXPECT_EQ(m.diag[2], 1.0);
    EXPECT_EQ(m.diag[5], 1.0);
    EXPECT_NEAR(m.diag[0], 1.0 / 400.0, 1e-9);
    EXPECT_NEAR(m.diag[6], 1.0 / 10.0, 1e-9);
}

}  // namespace
