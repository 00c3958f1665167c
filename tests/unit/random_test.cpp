#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "random.hpp"
#include "records.hpp"
#include "single_moves.hpp"

using namespace hrm;

namespace {

unsigned short kSeed[3] = {10, 26, 91};

void reseed() {
    unsigned short s[3] = {kSeed[0], kSeed[1], kSeed[2]};
    seed48(s);
    rnorm_reset_cache();
}

// The first n values of the stream after reseed().
std::vector<double> reference(int n) {
    reseed();
    std::vector<double> r(static_cast<std::size_t>(n));
    for (double& v : r)
        v = drand48();
    reseed();
    return r;
}

// How many values have been consumed since reseed(), found by locating the
// next value of the stream in the reference sequence. Consumes one value.
int consumed(const std::vector<double>& ref) {
    const double next = drand48();
    const auto it = std::find(ref.begin(), ref.end(), next);
    return it == ref.end() ? -1 : static_cast<int>(it - ref.begin());
}

// Number of polar-method attempts the stream starting at ref[i] needs.
int polar_values(const std::vector<double>& ref, std::size_t i) {
    int used = 0;
    for (;;) {
        const double y1 = 2.0 * ref[i] - 1.0, y2 = 2.0 * ref[i + 1] - 1.0;
        const double s = y1 * y1 + y2 * y2;
        used += 2;
        i += 2;
        if (s < 1.0 && s != 0.0)
            return used;
    }
}

}  // namespace

TEST(Random, RnormCachesTheSecondVariateOfEachPair) {
    const std::vector<double> ref = reference(200);
    const int first = polar_values(ref, 0);
    const double a = rnorm();
    const double b = rnorm();  // from the cache
    EXPECT_EQ(consumed(ref), first);

    // The first call returns the variate of the second uniform, the next
    // call the one of the first uniform of the same accepted pair.
    const double y1 = 2.0 * ref[first - 2] - 1.0, y2 = 2.0 * ref[first - 1] - 1.0;
    const double s = y1 * y1 + y2 * y2;
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    EXPECT_EQ(a, y2 * f);
    EXPECT_EQ(b, y1 * f);

    // A third call draws a fresh pair.
    reseed();
    rnorm();
    rnorm();
    rnorm();
    EXPECT_EQ(consumed(ref), first + polar_values(ref, static_cast<std::size_t>(first)));
}

TEST(Random, NormalCacheIsSharedByEveryCaller) {
    const std::vector<double> ref = reference(200);
    // A cached variate left by one caller is used by the next: with the cache
    // full, a proficiency move consumes only its uniform.
    const int first = polar_values(ref, 0);
    rnorm();
    const Quest none{};
    double theta = 0.0;
    update_theta(0, &none, theta, 0.0, 1.0, nullptr, {1.5, 0.2, 3.0});
    EXPECT_EQ(consumed(ref), first + 1);
}

TEST(Random, RgammaConsumption) {
    const std::vector<double> ref = reference(2000);
    const double g = rgamma(1.0);
    EXPECT_EQ(g, -std::log(ref[0]));
    EXPECT_EQ(consumed(ref), 1);
    for (double a : {0.3, 0.5, 0.999, 1.001, 2.5, 3.5, 40.0}) {
        reseed();
        for (int i = 0; i < 5; ++i)
            rgamma(a);
        const int n = consumed(ref);
        EXPECT_GT(n, 0) << "shape " << a;
        EXPECT_EQ(n % 2, 0) << "shape " << a;
    }
}

// In the regime a > 1 a pair whose v falls outside (0, 1) is thrown away
// before anything else is computed, and a fresh pair is drawn.
TEST(Random, RgammaDiscardsPairsWithVOutsideUnitInterval) {
    const double a = 1.2;
    const double c1 = a - 1.0, c2 = (a - 1.0 / (6.0 * a)) / c1, c3 = 2.0 / c1, c4 = 1.0 / std::sqrt(a);
    int found = 0;
    for (unsigned short seed = 1; seed < 2000 && found < 3; ++seed) {
        kSeed[0] = seed;
        const std::vector<double> ref = reference(400);
        const double v0 = ref[1] + c4 * (1.0 - 1.86 * ref[0]);
        if (std::fabs(v0 - 0.5) < 0.5)
            continue;
        // First pair out of range: the result must come from a later pair.
        std::size_t i = 2;
        double expect = 0.0;
        for (;; i += 2) {
            const double v = ref[i + 1] + c4 * (1.0 - 1.86 * ref[i]);
            if (std::fabs(v - 0.5) >= 0.5)
                continue;
            const double w = c2 * ref[i + 1] / v;
            if (c3 * std::log(v) - std::log(w) + w < 1.0) {
                expect = c1 * w;
                break;
            }
        }
        EXPECT_EQ(rgamma(a), expect);
        EXPECT_EQ(consumed(ref), static_cast<int>(i + 2));
        ++found;
    }
    kSeed[0] = 10;
    EXPECT_EQ(found, 3);
}

// Moments of the variates on long fixed-seed runs, within five standard
// errors of the mean.
TEST(Random, GammaMomentsMatchTheShape) {
    reseed();
    const int n = 100000;
    for (double a : {0.4, 1.0, 3.5}) {
        double sum = 0.0, sum2 = 0.0;
        for (int i = 0; i < n; ++i) {
            const double g = rgamma(a);
            sum += g;
            sum2 += g * g;
        }
        const double mean = sum / n, var = sum2 / n - mean * mean;
        EXPECT_NEAR(mean, a, 5.0 * std::sqrt(a / n)) << "shape " << a;
        // The variance of a sample variance of a gamma(a) variable is about
        // (6a + 2a^2)/n; five of its standard errors.
        EXPECT_NEAR(var, a, 5.0 * std::sqrt((6.0 * a + 2.0 * a * a) / n)) << "shape " << a;
    }
}

// Kolmogorov distance of rnorm from the normal distribution: the
// Dvoretzky-Kiefer-Wolfowitz bound at level 1e-6.
TEST(Random, NormalDistributionWithinDkwBound) {
    reseed();
    const int n = 50000;
    std::vector<double> x(n);
    for (double& v : x)
        v = rnorm();
    std::sort(x.begin(), x.end());
    double d = 0.0;
    for (int i = 0; i < n; ++i) {
        const double f = 0.5 * std::erfc(-x[i] / std::sqrt(2.0));
        d = std::max({d, std::fabs(f - static_cast<double>(i) / n), std::fabs(f - static_cast<double>(i + 1) / n)});
    }
    EXPECT_LT(d, std::sqrt(std::log(2.0 / 1e-6) / (2.0 * n)));
}

TEST(Random, WeightFormTies) {
    const std::vector<double> ref = reference(10);
    // A draw of x equal to a running sum selects that index (strict test).
    for (unsigned short seed = 10; seed < 200; ++seed) {
        kSeed[0] = seed;
        const double u = reference(1)[0];
        if (u < 0.5)
            continue;
        const double w[2] = {u, 1.0 - u};  // sums to 1 exactly, so x = u = w[0]
        EXPECT_EQ(rdisc(w, 2), 0);
        break;
    }
    kSeed[0] = 10;
    const double zeros[3] = {0.0, 0.0, 0.0};
    EXPECT_EQ(rdisc(zeros, 3), 0);
    const double w[4] = {0.0, 1.0, 0.0, 1.0};
    reseed();
    const int k = rdisc(w, 4);
    EXPECT_EQ(k, ref[0] * 2.0 <= 1.0 ? 1 : 3);
    EXPECT_EQ(consumed(ref), 1);
}

TEST(Random, CumulativeFormTiesAndCounts) {
    const std::vector<double> ref = reference(10);
    int out = -7;
    const double cum_tie[2] = {ref[0], 1.0};
    rdisc(0, 0, 2, cum_tie, &out);  // count 0: nothing drawn, nothing written
    EXPECT_EQ(out, -7);
    rdisc(1, 0, 2, cum_tie, &out);  // u exactly cum[0] selects 0
    EXPECT_EQ(out, 0);
    const double cum_next[3] = {ref[1] / 2.0, ref[1], 1.0};
    rdisc(1, 5, 3, cum_next, &out);  // start is added
    EXPECT_EQ(out, 6);
    const double cum_nan[3] = {std::nan(""), std::nan(""), 1.0};
    rdisc(1, 0, 3, cum_nan, &out);  // the scan stops at a value that is not a number
    EXPECT_EQ(out, 0);
    EXPECT_EQ(consumed(ref), 3);
}
