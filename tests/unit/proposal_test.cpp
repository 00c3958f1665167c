#include "proposal.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "pcm.hpp"

using namespace hrm;

namespace {

TEST(Proposal, TermsAreAddedToTheRunningRatioFromTheLeft) {
    const double cases[][4] = {{0.0, 1.0, 1.2, 10.0}, {-3.5, 0.7, 0.65, 9.0}, {12.25, 2.0, 1.9, 0.5}};
    for (const auto& c : cases) {
        const double r = c[0], cur = c[1], cand = c[2], var = c[3];
        EXPECT_EQ(add_normal_prior(r, cur, cand, var), r + 0.5 * (cur * cur) / var - 0.5 * (cand * cand) / var);
        const double lp = std::log(cur), lc = std::log(cand);
        EXPECT_EQ(add_log_normal_prior(r, cur, cand, var), r + 0.5 * (lp * lp) / var - 0.5 * (lc * lc) / var - lc + lp);
        EXPECT_EQ(add_log_normal_hastings(r, cur, cand, 0.1),
                  r + std::log(lognorm_dens(cur, lc, 0.1)) - std::log(lognorm_dens(cand, lp, 0.1)));
        // From 0, the terms come out as their own sum, bit for bit.
        EXPECT_EQ(add_log_normal_prior(0.0, cur, cand, var), 0.5 * (lp * lp) / var - 0.5 * (lc * lc) / var - lc + lp);
    }
}

TEST(Proposal, LogNormalWalkIsSymmetricOnTheLogScaleAndItsCorrectionCancels) {
    EXPECT_EQ(log_normal_candidate(2.0, 0.1, 0.0), 2.0);
    EXPECT_DOUBLE_EQ(log_normal_candidate(log_normal_candidate(2.0, 0.1, 0.7), 0.1, -0.7), 2.0);
    // The Hastings densities' spread cancels in exact arithmetic: the
    // correction is -log(cur / cand) whatever the spread.
    for (const double sd : {0.04, 0.1, 1.0})
        EXPECT_NEAR(add_log_normal_hastings(0.0, 1.3, 1.1, sd), -std::log(1.3 / 1.1), 1e-12) << sd;
}

}  // namespace
