#include <gtest/gtest.h>

#include <vector>

#include "metric_windows.hpp"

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
        MetricWindows w = plan_metric_windows(c.warmup, 1);
        std::vector<double> inv = {1.0};
        std::vector<int> closes;
        for (int i = 0; i < c.warmup + 100; ++i)
            if (learn_metric(w, {static_cast<double>(i % 7)}, inv))
                closes.push_back(i);
        EXPECT_EQ(closes, c.closes) << "warm-up " << c.warmup;
    }
}

// A window's inverse metric is the regularised variance of its draws.
TEST(NutsWindows, VarianceOfTheWindowRegularised) {
    MetricWindows w = plan_metric_windows(150, 2);  // one window: iterations 75..99
    std::vector<double> inv = {1.0, 1.0};
    for (int i = 0; i < 100; ++i) {
        const double x = i % 2 == 0 ? 1.0 : -1.0;  // 25 draws of +-1
        learn_metric(w, {x, 3.0 * x}, inv);
    }
    const double n = 25.0;
    const double var0 = (13.0 * (1.0 - 1.0 / n) * (1.0 - 1.0 / n) + 12.0 * (1.0 + 1.0 / n) * (1.0 + 1.0 / n)) / 24.0;
    EXPECT_NEAR(inv[0], n / (n + 5) * var0 + 1e-3 * 5 / (n + 5), 1e-12);
    EXPECT_NEAR(inv[1], n / (n + 5) * 9.0 * var0 + 1e-3 * 5 / (n + 5), 1e-12);
}
