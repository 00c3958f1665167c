#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "chain.hpp"
#include "climb.hpp"
#include "random.hpp"
#include "test_targets.hpp"

using namespace hrm;
using namespace nuts_test;

namespace {

void reseed(unsigned short a) {
    unsigned short s[3] = {a, 17, 4242};
    seed48(s);
    rnorm_reset_cache();
}

struct Chain {
    std::vector<std::vector<double>> draws;  // after warm-up
    std::vector<TransitionInfo> info;        // every iteration
    NutsChain chain;
};

Chain run_chain(const NutsTarget& t, std::vector<double> q0, int warmup, int draws, unsigned short seed,
        NutsSettings settings = {}) {
    reseed(seed);
    Chain r;
    r.chain = start_nuts_chain(t, q0, warmup, settings);
    for (int i = 0; i < warmup + draws; ++i) {
        r.info.push_back(nuts_iteration(t, r.chain));
        if (i >= warmup)
            r.draws.push_back(r.chain.state.q);
    }
    return r;
}

double mean_of(const Chain& r, int k) {
    double s = 0.0;
    for (const auto& q : r.draws)
        s += q[static_cast<std::size_t>(k)];
    return s / static_cast<double>(r.draws.size());
}

double cov_of(const Chain& r, int j, int k) {
    const double mj = mean_of(r, j), mk = mean_of(r, k);
    double s = 0.0;
    for (const auto& q : r.draws)
        s += (q[static_cast<std::size_t>(j)] - mj) * (q[static_cast<std::size_t>(k)] - mk);
    return s / static_cast<double>(r.draws.size() - 1);
}

}  // namespace

// One transition of depth 1 replayed by hand: a momentum by rnorm, the
// direction's uniform, one leapfrog step, and the choice's uniform only when
// the new point weighs less than the start. Same state, same stream after.
TEST(NutsStream, DepthOneTransitionDrawsTheDocumentedVariates) {
    Independent normal{{1.0}};
    const NutsTarget t = independent_target(normal);
    for (unsigned short seed = 1; seed <= 40; ++seed) {
        const double eps = 0.3 + 0.05 * seed;  // some steps gain energy, some lose it
        reseed(seed);
        PhasePoint state;
        state.q = {0.7};
        evaluate(t, state);
        const Metric unit = unit_metric(1, 1);
        const TransitionInfo info = nuts_transition(t, state, unit, eps, NutsSettings{1, 1000});
        const double after = drand48();

        reseed(seed);
        double q = 0.7, g = 0.0;
        double lp = t.log_density_gradient(t.model, &q, &g);
        double p = rnorm();
        const double h0 = 0.5 * (p * p) - lp;
        const double e = drand48() > 0.5 ? eps : -eps;
        double q1 = q, g1 = g;
        p += 0.5 * e * g1;
        q1 += e * 1.0 * p;
        lp = t.log_density_gradient(t.model, &q1, &g1);
        p += 0.5 * e * g1;
        const double h1 = 0.5 * (p * p) - lp;
        const double kept = (h0 - h1 > 0.0 || drand48() < std::exp(h0 - h1)) ? q1 : q;
        EXPECT_EQ(state.q[0], kept) << "seed " << seed;
        EXPECT_EQ(info.depth, 1);
        EXPECT_EQ(info.leapfrog_steps, 1);
        EXPECT_EQ(drand48(), after) << "seed " << seed << ": another number of variates drawn";
    }
}

// Same seed, same draws, bit for bit, through warm-up and after; another
// seed, other draws.
TEST(NutsStream, SameSeedSameDraws) {
    Bivariate b{{1.0, -2.0}, {1.0, 3.0}, 0.9};
    const NutsTarget t = bivariate_target(b);
    const Chain a = run_chain(t, {0.0, 0.0}, 150, 100, 3);
    const Chain again = run_chain(t, {0.0, 0.0}, 150, 100, 3);
    const Chain other = run_chain(t, {0.0, 0.0}, 150, 100, 4);
    ASSERT_EQ(a.draws.size(), again.draws.size());
    for (std::size_t i = 0; i < a.draws.size(); ++i)
        EXPECT_EQ(a.draws[i], again.draws[i]) << "draw " << i;
    for (std::size_t i = 0; i < a.info.size(); ++i) {
        EXPECT_EQ(a.info[i].step_size, again.info[i].step_size);
        EXPECT_EQ(a.info[i].energy, again.info[i].energy);
    }
    EXPECT_NE(a.draws.back(), other.draws.back());
}

// A copy of a chain continues as the chain does: a chain's state is all in
// NutsChain (and the generator).
TEST(NutsStream, ChainCarriesItsWholeState) {
    Independent normal{{1.0, 2.0}};
    const NutsTarget t = independent_target(normal);
    reseed(9);
    NutsChain c = start_nuts_chain(t, {0.5, 0.5}, 200);
    for (int i = 0; i < 120; ++i)
        nuts_iteration(t, c);
    NutsChain copy = c;
    unsigned short saved[3];
    const unsigned short* now = seed48(saved);  // read the state and put it back
    unsigned short state[3] = {now[0], now[1], now[2]};
    seed48(state);
    for (int i = 0; i < 150; ++i)
        nuts_iteration(t, c);
    seed48(state);
    for (int i = 0; i < 150; ++i)
        nuts_iteration(t, copy);
    EXPECT_EQ(c.state.q, copy.state.q);
    EXPECT_EQ(c.step_size, copy.step_size);
    EXPECT_EQ(c.inv_metric, copy.inv_metric);
}

// Moments of known Gaussians. NUTS draws of these targets have effective
// sample sizes near (or above) the draw count for means and at least a
// third of it for second moments; tolerances are four standard errors at a
// third of the draws.
TEST(NutsMoments, GaussiansWithKnownMoments) {
    {
        Independent normal{{1.0, 1.0, 1.0, 1.0, 1.0}};
        const Chain r = run_chain(independent_target(normal), {2, -2, 1, 0, 3}, 500, 3000, 11);
        const double n = 1000.0;  // a third of the draws
        for (int k = 0; k < 5; ++k) {
            EXPECT_NEAR(mean_of(r, k), 0.0, 4.0 / std::sqrt(n)) << k;
            EXPECT_NEAR(cov_of(r, k, k), 1.0, 4.0 * std::sqrt(2.0 / n)) << k;
        }
    }
    {
        Bivariate b{{1.0, -2.0}, {1.0, 3.0}, 0.9};
        const Chain r = run_chain(bivariate_target(b), {0.0, 0.0}, 500, 3000, 12);
        const double n = 1000.0;
        EXPECT_NEAR(mean_of(r, 0), 1.0, 4.0 * 1.0 / std::sqrt(n));
        EXPECT_NEAR(mean_of(r, 1), -2.0, 4.0 * 3.0 / std::sqrt(n));
        EXPECT_NEAR(cov_of(r, 0, 0), 1.0, 4.0 * std::sqrt(2.0 / n));
        EXPECT_NEAR(cov_of(r, 1, 1), 9.0, 4.0 * 9.0 * std::sqrt(2.0 / n));
        // var of the sample covariance: (s1 s2)^2 (1 + r^2) / n
        EXPECT_NEAR(cov_of(r, 0, 1), 0.9 * 3.0, 4.0 * 3.0 * std::sqrt((1.0 + 0.81) / n));
    }
}

// A dense block learns a strong correlation that a diagonal metric cannot
// follow: the same moments, the block near the covariance, and trajectories
// far shorter than the diagonal metric's.
TEST(NutsMoments, DenseBlockLearnsTheCorrelation) {
    Bivariate b{{1.0, -2.0}, {1.0, 3.0}, 0.99};
    NutsSettings dense;
    dense.dense_from = 0;
    const Chain r = run_chain(bivariate_target(b), {0.0, 0.0}, 1000, 3000, 13, dense);
    const Chain diagonal = run_chain(bivariate_target(b), {0.0, 0.0}, 1000, 3000, 13);
    const double n = 1000.0;
    EXPECT_NEAR(mean_of(r, 0), 1.0, 4.0 / std::sqrt(n));
    EXPECT_NEAR(mean_of(r, 1), -2.0, 4.0 * 3.0 / std::sqrt(n));
    EXPECT_NEAR(cov_of(r, 1, 1), 9.0, 4.0 * 9.0 * std::sqrt(2.0 / n));
    EXPECT_NEAR(cov_of(r, 0, 1), 0.99 * 3.0, 4.0 * 3.0 * std::sqrt((1.0 + 0.98) / n));
    ASSERT_EQ(r.chain.inv_metric.dense.size(), 4u);
    EXPECT_NEAR(r.chain.inv_metric.dense[1] / (0.99 * 3.0), 1.0, 0.3);
    long steps_dense = 0, steps_diagonal = 0;
    for (std::size_t i = 1000; i < r.info.size(); ++i) {
        steps_dense += r.info[i].leapfrog_steps;
        steps_diagonal += diagonal.info[i].leapfrog_steps;
    }
    EXPECT_LT(3 * steps_dense, steps_diagonal);
}

// Warm-up: dual averaging brings the mean acceptance near its target of
// 0.8 (the averaged step after warm-up accepts a little more), and the
// metric learns the scales, however different they are.
TEST(NutsWarmup, StepSizeAndMetricAdapt) {
    Independent scales{{0.1, 1.0, 10.0}};
    const Chain r = run_chain(independent_target(scales), {0.0, 0.0, 0.0}, 1000, 1000, 21);
    double accept = 0.0;
    for (std::size_t i = 1000; i < r.info.size(); ++i)
        accept += r.info[i].accept_stat;
    accept /= 1000.0;
    EXPECT_GT(accept, 0.7);
    EXPECT_LT(accept, 0.95);
    const double variance[3] = {0.01, 1.0, 100.0};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(r.chain.inv_metric.diag[static_cast<std::size_t>(k)] / variance[k], 1.0, 0.35) << k;
    // The step size stays fixed after warm-up, at the averaged value.
    for (std::size_t i = 1001; i < r.info.size(); ++i)
        ASSERT_EQ(r.info[i].step_size, r.info[1000].step_size);
    // The largest scale over the smallest is 100; the adapted trajectory
    // needs few steps for it.
    EXPECT_LT(r.info.back().depth, 5);
}

// The funnel's neck makes trajectories diverge: they are counted (warm-up
// apart) and end their trajectory early.
TEST(NutsDivergence, FunnelDiverges) {
    Funnel f{10};
    std::vector<double> q0(10, 0.0);
    const Chain r = run_chain(funnel_target(f), q0, 300, 3000, 31);
    long counted = 0;
    for (std::size_t i = 300; i < r.info.size(); ++i)
        counted += r.info[i].divergent ? 1 : 0;
    EXPECT_GT(counted, 0);
    EXPECT_EQ(counted, r.chain.divergences);
    // A point where the density is not a number diverges at once.
    const NutsTarget broken{1, nullptr, [](const void*, const double* q, double* g) {
                                g[0] = -q[0];
                                return q[0] > 0.25 ? std::nan("") : -0.5 * q[0] * q[0];
                            }};
    int diverged = 0;
    reseed(5);
    for (int i = 0; i < 50; ++i) {
        PhasePoint s;
        s.q = {0.0};
        evaluate(broken, s);
        const TransitionInfo info = nuts_transition(broken, s, unit_metric(1, 1), 0.5, {});
        diverged += info.divergent ? 1 : 0;
        EXPECT_LE(s.q[0], 0.25);  // never a point past the wall
    }
    EXPECT_GT(diverged, 10);
}

// Trees: with a tiny step no U-turn comes, and the tree fills its largest
// depth (2^depth - 1 steps); with a moderate one the criterion stops it
// near half an orbit (pi / eps steps on a unit normal).
TEST(NutsTree, DepthLimitAndUTurn) {
    Independent normal{{1.0}};
    const NutsTarget t = independent_target(normal);
    reseed(2);
    int steps = 0;
    for (int i = 0; i < 20; ++i) {
        PhasePoint s;
        s.q = {0.5};
        evaluate(t, s);
        const TransitionInfo tiny = nuts_transition(t, s, unit_metric(1, 1), 1e-3, NutsSettings{4, 1000});
        EXPECT_EQ(tiny.depth, 4);
        EXPECT_EQ(tiny.leapfrog_steps, 15);
        const TransitionInfo moderate = nuts_transition(t, s, unit_metric(1, 1), 0.1, NutsSettings{10, 1000});
        EXPECT_LE(moderate.leapfrog_steps, 63);  // at most 2 * pi / 0.1, rounded to a tree
        steps += moderate.leapfrog_steps;
        EXPECT_FALSE(moderate.divergent);
    }
    // A start near a turning point may stop early, when the summed
    // momentum is small; on average the trajectories are long.
    EXPECT_GE(steps / 20, 7);
}

// The climb before warm-up reaches the mode of a correlated Gaussian from
// far away, draws no random number, and never steps onto a point where
// the density is not a number.
TEST(NutsClimb, ReachesTheModeWithoutRandomNumbers) {
    Bivariate b{{1.0, -2.0}, {1.0, 3.0}, 0.95};
    const NutsTarget t = bivariate_target(b);
    reseed(8);
    const double next = drand48();
    reseed(8);
    std::vector<double> q = {40.0, 90.0};
    const int steps = climb_to_mode(t, q, 200);
    EXPECT_EQ(drand48(), next);
    EXPECT_LT(steps, 200);
    EXPECT_NEAR(q[0], 1.0, 1e-3);
    EXPECT_NEAR(q[1], -2.0, 3e-3);
    // Uphill lies past a wall where the density is not a number.
    const NutsTarget walled{1, nullptr, [](const void*, const double* x, double* g) {
                                g[0] = 1.0;
                                return x[0] > 2.0 ? std::nan("") : x[0];
                            }};
    std::vector<double> x = {0.0};
    climb_to_mode(walled, x, 50);
    EXPECT_LE(x[0], 2.0);
    EXPECT_GT(x[0], 1.0);
}
