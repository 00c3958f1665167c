// The steps of the variance computation on hand-worked chains, and the whole
// computation on long simulated chains whose answer is known in closed form.
#include "covariance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace hrm;

namespace {

// Chains from draws given grid point by grid point, and their means.
Chains make_chains(const std::vector<std::vector<double>>& draws, const std::vector<double>& means) {
    Chains c;
    c.ngrid = static_cast<int>(draws.size());
    c.ndraw = static_cast<int>(draws[0].size());
    c.draws.reset(new double[static_cast<std::size_t>(c.ngrid) * c.ndraw]);
    c.means.reset(new double[c.ngrid]);
    for (int i = 0; i < c.ngrid; ++i) {
        for (int s = 0; s < c.ndraw; ++s)
            c.draw(i, s) = draws[i][s];
        c.means[i] = means[i];
    }
    return c;
}

std::vector<double> scaled(std::vector<double> m, double divisor) {
    for (double& x : m)
        x /= divisor;
    return m;
}

TEST(ChainvarCovariance, GridAndWeightsAreTwiceTheTrapezoidWeights) {
    struct Case {
        int ngrid;
        std::vector<double> t, q;
    };
    const Case cases[] = {
        {2, {0, 1}, {1, 1}},
        {3, {0, 0.5, 1}, {0.5, 1, 0.5}},
        {5, {0, 0.25, 0.5, 0.75, 1}, {0.25, 0.5, 0.5, 0.5, 0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ngrid);
        const std::vector<double> t = grid_points(c.ngrid);
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(quadrature_weights(t), c.q);
    }
    // Uneven thirds: each inner weight is the sum of its two rounded
    // differences, and the weights add up to 2.
    const std::vector<double> q = quadrature_weights(grid_points(4));
    EXPECT_DOUBLE_EQ(q[0], 1 / 3.0);
    EXPECT_DOUBLE_EQ(q[1], 2 / 3.0);
    EXPECT_DOUBLE_EQ(q[0] + q[1] + q[2] + q[3], 2.0);
}

// Three chains of four draws; the third chain's mean in the file (4) is not
// its sample mean (5), and the mean as read is what gets subtracted.
// Centred, the chains are
//   point 0: -1  1 -1  1
//   point 1: -1 -1  1  1
//   point 2:  1  1  1  1
// and every expected entry below is worked by hand from these draws,
// leaving out draw 0.
class ChainvarLagMatrices : public ::testing::Test {
protected:
    Chains chains = make_chains({{1, 3, 1, 3}, {0, 0, 2, 2}, {5, 5, 5, 5}}, {2, 1, 4});
    void SetUp() override { centre_draws(chains); }
};

TEST_F(ChainvarLagMatrices, CentreOnTheMeansAsRead) {
    const double expected[3][4] = {{-1, 1, -1, 1}, {-1, -1, 1, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(chains.draw(i, s), expected[i][s]) << "point " << i << ", draw " << s;
}

TEST_F(ChainvarLagMatrices, EachLagSumsFromTheDrawAfterItAndDividesByN) {
    struct Case {
        long lag;
        std::vector<double> times_n;  // N * Gamma_l, row-major
    };
    const Case cases[] = {
        {0, {3, -1, 1, -1, 3, 1, 1, 1, 3}},   // draws 1..3
        {1, {-2, 2, 0, 0, 0, 2, 0, 0, 2}},    // U[a][s] U[b][s-1], s = 2, 3: not symmetric
        {2, {1, -1, 1, 1, -1, 1, 1, -1, 1}},  // only s = 3
        {3, {0, 0, 0, 0, 0, 0, 0, 0, 0}},     // lag N - 1: no products
        {7, {0, 0, 0, 0, 0, 0, 0, 0, 0}},     // beyond the chain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lag);
        std::vector<double> gamma(9, -99.0);
        lag_matrix(chains, c.lag, gamma.data());
        EXPECT_EQ(gamma, scaled(c.times_n, 4));
    }
}

TEST_F(ChainvarLagMatrices, BartlettWeightsBothOrientationsAndDivideByNAgain) {
    LagMatrices gamma = make_lag_matrices(3, 1);
    lag_matrix(chains, 0, gamma.lag(0));
    lag_matrix(chains, 1, gamma.lag(1));
    // S = (Gamma_0 + 0.5 (Gamma_1 + Gamma_1')) / N, N = 4.
    const std::vector<double> cov = long_run_covariance(gamma, 4);
    EXPECT_EQ(cov, scaled({1, 0, 1, 0, 3, 2, 1, 2, 5}, 16));
    // q = (0.5, 1, 0.5): q' (16 S) q = 7.
    EXPECT_EQ(weighted_variance(cov, quadrature_weights(grid_points(3))), 7 / 16.0);
}

TEST_F(ChainvarLagMatrices, LagsAtAndBeyondTheChainLengthOnlyChangeTheWeights) {
    // q' (N Gamma_0) q = 5, q' N (Gamma_1 + Gamma_1') q = 4 and lag 2 adds 0,
    // so V = (5 + 4 w_1) / 16 with w_1 = 1 - 1 / (L + 1).
    const std::vector<double> q = quadrature_weights(grid_points(3));
    for (long lag : {1L, 2L, 3L, 6L, 20L}) {
        SCOPED_TRACE(lag);
        LagMatrices gamma = make_lag_matrices(3, lag);
        for (long l = 0; l <= lag; ++l)
            lag_matrix(chains, l, gamma.lag(l));
        const double w1 = 1 - 1 / (lag + 1.0);
        EXPECT_NEAR(weighted_variance(long_run_covariance(gamma, 4), q), (5 + 4 * w1) / 16, 1e-15);
    }
}

TEST(ChainvarCovariance, IdenticalCentredChainsEnterWithBothWeights) {
    // The second chain is the first shifted by 3, with its mean shifted too:
    // after centring the two are identical, every entry of S is the same and
    // V = (q_0 + q_1)^2 S_00 = 4 S_00.
    Chains c = make_chains({{0.5, 2, -1, 3.5, 1}, {3.5, 5, 2, 6.5, 4}}, {1, 4});
    centre_draws(c);
    LagMatrices gamma = make_lag_matrices(2, 2);
    for (long l = 0; l <= 2; ++l)
        lag_matrix(c, l, gamma.lag(l));
    const std::vector<double> cov = long_run_covariance(gamma, 5);
    EXPECT_EQ(cov[1], cov[0]);
    EXPECT_EQ(cov[2], cov[0]);
    EXPECT_EQ(cov[3], cov[0]);
    EXPECT_GT(cov[0], 0.0);
    EXPECT_EQ(weighted_variance(cov, quadrature_weights(grid_points(2))), 4 * cov[0]);
}

// ---- known truth ---------------------------------------------------------

// Standard normal variates from a fixed-seed 64-bit Mersenne twister by the
// Box-Muller transform; the engine's stream is fixed by the C++ standard.
struct Normal {
    std::mt19937_64 engine;
    explicit Normal(std::uint64_t seed) : engine(seed) {}
    double uniform() { return (static_cast<double>(engine() >> 11) + 0.5) / 9007199254740992.0; }
    double operator()() {
        const double r = std::sqrt(-2.0 * std::log(uniform()));
        return r * std::cos(6.283185307179586 * uniform());
    }
};

// A stationary AR(1) chain x_s = rho x_{s-1} + e_s with standard normal
// innovations: autocovariance rho^k / (1 - rho^2).
std::vector<double> ar1_chain(Normal& z, double rho, int n) {
    std::vector<double> x(n);
    x[0] = z() / std::sqrt(1 - rho * rho);
    for (int s = 1; s < n; ++s)
        x[s] = rho * x[s - 1] + z();
    return x;
}

double ar1_autocovariance(double rho, int k) { return std::pow(rho, k) / (1 - rho * rho); }

// Two grid points whose chains share a slow AR(1) component f (rho 0.8,
// integrated autocorrelation time tau = (1 + rho) / (1 - rho) = 9) and each
// add a fast one of their own (rho 0.5, tau = 3). With q = (1, 1) the
// weighted sum of the chain means is 2 f_bar + e0_bar + e1_bar, so its
// autocovariance at lag k is c_k = 4 gf_k + 2 ge_k, and the cross-covariance
// through f carries most of the variance.
TEST(ChainvarKnownTruth, SimulatedAr1ChainsRecoverTheVarianceOfTheWeightedSum) {
    const int n = 400000;
    const long lag = 60;  // about 7 tau of the slow component, small against N
    const double rho_f = 0.8, rho_e = 0.5;
    Normal z(20261222);
    const std::vector<double> f = ar1_chain(z, rho_f, n);
    const std::vector<double> e0 = ar1_chain(z, rho_e, n);
    const std::vector<double> e1 = ar1_chain(z, rho_e, n);
    std::vector<std::vector<double>> draws(2, std::vector<double>(n));
    std::vector<double> means(2, 0.0);
    for (int s = 0; s < n; ++s) {
        draws[0][s] = f[s] + e0[s];
        draws[1][s] = f[s] + e1[s];
        means[0] += draws[0][s] / n;
        means[1] += draws[1][s] / n;
    }
    Chains chains = make_chains(draws, means);
    centre_draws(chains);
    const std::vector<double> q = quadrature_weights(grid_points(2));

    auto c = [&](int k) { return 4 * ar1_autocovariance(rho_f, k) + 2 * ar1_autocovariance(rho_e, k); };
    // The variance of the weighted sum of means of N draws, exactly.
    double truth = c(0);
    for (int k = 1; k < n; ++k)
        truth += 2 * (1 - static_cast<double>(k) / n) * c(k);
    truth /= n;
    // What the estimator is after on average: the Bartlett-weighted
    // autocovariances with N - 1 - k products each, divided by N twice.
    // (Centring on the sample mean shifts this by a further O(L / N) of
    // the variance, about 0.02 %, which is left out.)
    double expected = (n - 1.0) / n * c(0);
    for (long k = 1; k <= lag; ++k)
        expected += 2 * (1 - k / (lag + 1.0)) * (n - 1.0 - k) / n * c(static_cast<int>(k));
    expected /= n;
    // The Bartlett estimate's relative standard deviation is about
    // sqrt(4/3 (L + 1) / N) = 1.43 % by the large-sample formula; over 200
    // seeds of this set-up the estimates spread 1.12 times that (largest
    // deviation 3.6 of it), so 4.5 of it, four observed standard
    // deviations, is the tolerance. The truncation at L (the expected value
    // lies about 7 % below the truth) is the rest of the distance to the
    // truth.
    const double rel_sd = std::sqrt(4.0 / 3.0 * (lag + 1) / n);

    LagMatrices gamma = make_lag_matrices(2, lag);
    for (long l = 0; l <= lag; ++l)
        lag_matrix(chains, l, gamma.lag(l));
    const double estimate = weighted_variance(long_run_covariance(gamma, n), q);
    EXPECT_NEAR(estimate, expected, 4.5 * rel_sd * expected);
    EXPECT_NEAR(estimate, truth, (truth - expected) + 4.5 * rel_sd * expected);

    // Lag 0 ignores the autocorrelation and falls short of the truth by the
    // integrated autocorrelation time of the weighted sum,
    // (c_0 + 2 sum c_k) / c_0 = 108 / 13.8 = 7.8 here. The lag-0 estimate
    // varies by about 0.45 % (measured over the same 200 seeds; the
    // slow component alone gives sqrt(2 (1 + rho^2) / (1 - rho^2) / N) =
    // 0.5 %); the tolerance of 2 % is four and a half of those.
    LagMatrices lag0 = make_lag_matrices(2, 0);
    lag_matrix(chains, 0, lag0.lag(0));
    const double naive = weighted_variance(long_run_covariance(lag0, n), q);
    const double naive_expected = (n - 1.0) / n * c(0) / n;
    EXPECT_NEAR(truth / naive_expected, 7.8, 0.05);
    EXPECT_NEAR(naive, naive_expected, 0.02 * naive_expected);
}

}  // namespace
