/*
 * Checks the partial credit probabilities against closed forms and an independent long double
 * evaluation, along with the running sum and the log-normal density. Comparisons with the formula
 * allow for rounding, but prob_calc must return the very bits that pcm stores for the same
 * category. The density is tested both by value and through the ratio in which a
 * Metropolis-Hastings step uses it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pcm.hpp"

using namespace hrm;

TEST(Cumsum, SumsLeftToRightAndLeavesOutAloneForNoEntries) {
    const double x[3] = {1.0, 2.0, 3.0};
    double out[3] = {-1.0, -1.0, -1.0};
    cumsum(0, x, out);
    EXPECT_EQ(out[0], -1.0);
    cumsum(3, x, out);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 3.0);
    EXPECT_EQ(out[2], 6.0);
    // Same rounding as summing each entry afresh from x[0].
    const double y[4] = {0.1, 0.2, 0.3, 1e-17};
    double o[4];
    cumsum(4, y, o);
    EXPECT_EQ(o[3], ((0.1 + 0.2) + 0.3) + 1e-17);
}

TEST(Pcm, WorkedCases) {
    double steps[4] = {0.0, 0.0, 0.0, 0.0};
    double prob[5];

    Quest one{1, steps, 0.3};
    pcm(one, 2.0, prob);
    EXPECT_EQ(prob[0], 1.0);

    // All steps 0 and theta = beta: equal categories.
    Quest flat{5, steps, 0.7};
    pcm(flat, 0.7, prob);
    for (int k = 0; k < 5; ++k)
        EXPECT_DOUBLE_EQ(prob[k], 0.2);

    // Two categories: P(1) = exp(theta - beta - gamma0) / (1 + exp(...)).
    double g0 = 0.4;
    Quest two{2, &g0, -0.25};
    pcm(two, 1.1, prob);
    // The exponent is 1.1 + 0.25 - 0.4 = 0.95, so prob[1] is about 0.721.
    const double e = std::exp(1.1 + 0.25 - 0.4);
    EXPECT_DOUBLE_EQ(prob[1], e / (1.0 + e));
    EXPECT_DOUBLE_EQ(prob[0] + prob[1], 1.0);
}

TEST(Pcm, MatchesTheModelFormulaAndProbCalcMatchesPcmBitForBit) {
    // Five steps serve up to 6 categories; an item with fewer uses only the first ncat - 1.
    double steps[5] = {-1.2, 0.4, 0.3, 0.9, -0.4};
    for (int ncat : {2, 3, 6}) {
        for (double beta : {-1.5, 0.0, 0.8}) {
            for (double theta : {-3.0, -0.2, 0.0, 2.4}) {
                Quest q{ncat, steps, beta};
                std::vector<double> prob(static_cast<std::size_t>(ncat));
                pcm(q, theta, prob.data());
                long double total = 0.0L, c = 0.0L;
                std::vector<long double> w(static_cast<std::size_t>(ncat));
                for (int k = 0; k < ncat; ++k) {
                    if (k > 0)
                        c += steps[k - 1];
                    // Category k has weight exp(k (theta - beta) - the sum of the first k steps),
                    // so category 0 has weight 1. For theta 2.4, beta 0 and k = 2 the exponent is
                    // 4.8 - (-1.2 + 0.4) = 5.6.
                    w[k] = std::exp(static_cast<long double>(k) * (theta - beta) - c);
                    total += w[k];
                }
                for (int k = 0; k < ncat; ++k) {
                    EXPECT_NEAR(prob[k], static_cast<double>(w[k] / total), 1e-14);
                    EXPECT_EQ(prob_calc(q, theta, k), prob[k]);
                }
            }
        }
    }
}

TEST(LognormDens, ValueAndHastingsIdentity) {
    EXPECT_DOUBLE_EQ(lognorm_dens(1.0, 0.0, 1.0), 0.3989422804014327);
    EXPECT_DOUBLE_EQ(lognorm_dens(std::exp(0.5), 0.5, 2.0), 1.0 / (std::sqrt(2.0 * M_PI) * std::exp(0.5) * 2.0));
    // The proposal correction of a log-normal random walk equals
    // ln(candidate / current) whatever spread is passed.
    for (double s : {0.01, 0.1, 1.0}) {
        const double cur = 0.8, cand = 0.81;
        // Both densities have the same squared log distance and the same spread, so these cancel
        // and only the 1 / x factors remain: (1 / cur) / (1 / cand) = cand / cur.
        const double h = std::log(lognorm_dens(cur, std::log(cand), s)) - std::log(lognorm_dens(cand, std::log(cur), s));
        EXPECT_NEAR(h, std::log(cand / cur), 1e-9) << "spread " << s;
    }
}
