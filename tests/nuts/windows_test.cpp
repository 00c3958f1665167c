#include <gtest/gtest.h>

#include <vector>

#include <cstdlib>

#include "metric_windows.hpp"
#include "random.hpp"

using namespace hrm;

// The iterations at which the metric windows close, for warm-ups of
// several lengths: 75 + 25, 50, 100, ... doubling, the last window
// stretched to the last buffer of 50; short warm-ups take 15% / 10%.
TEST(NutsWindows, ClosingIterations) {
    struct Case {
        int warmup;
        std::vector<int> closes;
    };
    const Case cases[] = {
        {1000, {99, 149, 249, 449, 949}},
        {500, {99, 149, 249, 449}},
        {150, {99}},
        {100, {89}},  // 15 + 75 + 10
        {19, {}},     // too short: the unit metric stays
        {0, {}},
    };
    for (const Case& c : cases) {
        MetricWindows w = plan_metric_windows(c.warmup, 1, 1);
        Metric inv = unit_metric(1, 1);
        std::vector<int> closes;
        for (int i = 0; i < c.warmup + 100; ++i)
            if (learn_metric(w, {static_cast<double>(i % 7)}, inv))
                closes.push_back(i);
        EXPECT_EQ(closes, c.closes) << "warm-up " << c.warmup;
    }
}

// A window's inverse metric is the regularised variance of its draws, and
// its dense block their regularised covariances.
TEST(NutsWindows, VarianceOfTheWindowRegularised) {
    const double n = 25.0;
    const double var0 = (13.0 * (1.0 - 1.0 / n) * (1.0 - 1.0 / n) + 12.0 * (1.0 + 1.0 / n) * (1.0 + 1.0 / n)) / 24.0;
    const double shrink = 1e-3 * 5 / (n + 5);
    for (const int dense_from : {2, 0}) {
        MetricWindows w = plan_metric_windows(150, 2, dense_from);  // one window: iterations 75..99
        Metric inv = unit_metric(2, dense_from);
        for (int i = 0; i < 100; ++i) {
            const double x = i % 2 == 0 ? 1.0 : -1.0;  // 25 draws of +-1
            learn_metric(w, {x, 3.0 * x}, inv);
        }
        EXPECT_NEAR(inv.diag[0], n / (n + 5) * var0 + shrink, 1e-12) << dense_from;
        EXPECT_NEAR(inv.diag[1], n / (n + 5) * 9.0 * var0 + shrink, 1e-12) << dense_from;
        if (dense_from == 0) {
            ASSERT_EQ(inv.dense.size(), 4u);
            EXPECT_NEAR(inv.dense[1], n / (n + 5) * 3.0 * var0, 1e-12);
            EXPECT_EQ(inv.dense[1], inv.dense[2]);
            EXPECT_EQ(inv.dense[3], inv.diag[1]);
        }
    }
}

// A momentum drawn under a dense block is L'^-1 z for the block's normals z,
// so its kinetic energy p' M^-1 p is z'z; the coordinates before the block
// are z / sqrt(diag) as under a diagonal metric.
TEST(NutsMetric, DenseMomentumWhitens) {
    Metric m = unit_metric(4, 1);
    m.diag[0] = 4.0;
    set_dense_block(m, {2.0, 0.9, -0.3, 0.9, 1.0, 0.2, -0.3, 0.2, 0.5});
    ASSERT_EQ(m.dense[1], 0.9);  // positive definite: kept
    unsigned short seed[3] = {11, 0, 0};
    seed48(seed);
    rnorm_reset_cache();
    std::vector<double> z(4);
    for (double& x : z)
        x = rnorm();
    seed48(seed);
    rnorm_reset_cache();
    std::vector<double> p;
    draw_momentum(p, m);
    EXPECT_DOUBLE_EQ(p[0], z[0] / 2.0);
    EXPECT_NEAR(kinetic_twice(m, p), z[0] * z[0] + z[1] * z[1] + z[2] * z[2] + z[3] * z[3], 1e-12);
    const std::vector<double> v = velocity(p, m);
    EXPECT_NEAR(v[1], 2.0 * p[1] + 0.9 * p[2] - 0.3 * p[3], 1e-15);
    set_dense_block(m, {1.0, 2.0, 0.0, 2.0, 1.0, 0.0, 0.0, 0.0, 1.0});  // not positive definite
    EXPECT_EQ(m.dense[1], 0.0);
    EXPECT_EQ(m.diag[1], 1.0);
}
