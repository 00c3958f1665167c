/*
 * Checks the random-walk update of an item's location. beta_log_ratio compares a candidate
 * location with the current one through a normal prior of variance 10 and the likelihood of the
 * answers that are present. update_beta draws the candidate, decides with that ratio and writes an
 * accepted value into the item.
 */
#include "location.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model_support.hpp"
#include "pcm.hpp"

using namespace hrm;
using namespace mixed;

TEST(MixedLocation, PriorAloneWhenEveryResponseIsMissing) {
    double steps[1] = {0.0};
    Quest item{2, steps, 0.0};
    const double theta[4] = {0.1, -0.4, 2.0, 0.7};
    const int responses[4] = {2, 2, 3, 9};  // ncat and beyond are missing
    // The current location is 0, so the prior alone gives -(0.05 * 0.05) / 2 / 10 = -0.000125.
    EXPECT_NEAR(beta_log_ratio(4, item, 0.05, theta, responses), -0.000125, 1e-18);
}

TEST(MixedLocation, LogRatioSumsThePartialCreditLikelihoodOfTheAnswers) {
    double steps[3] = {-0.5, 0.2, 0.3};
    Quest item{4, steps, 0.4};
    const double theta[6] = {0.1, -0.4, 2.0, 0.7, -1.5, 0.0};
    const int responses[6] = {0, 3, 4, 2, 1, 7};
    Quest cand = item;
    cand.beta = 0.47;
    double want = -(0.47 * 0.47 * 0.5) / 10 + (0.4 * 0.4 * 0.5) / 10;
    for (int i = 0; i < 6; ++i) {
        if (responses[i] >= 4)
            continue;
        double pc[4], pn[4];
        pcm(item, theta[i], pc);
        pcm(cand, theta[i], pn);
        want += std::log(pn[responses[i]]) - std::log(pc[responses[i]]);
    }
    EXPECT_NEAR(beta_log_ratio(6, item, 0.47, theta, responses), want, 1e-13);
}

TEST(MixedLocation, MoveDrawsOneNormalAndOneUniformAndAcceptsBelowTheRatio) {
    double steps[1] = {0.0};
    const double theta[5] = {0.1, -0.4, 2.0, 0.7, -1.5};
    const int responses[5] = {1, 0, 1, 2, 1};
    int moved = 0;
    for (unsigned short seed = 0; seed < 30; ++seed) {
        // The item is rebuilt for each seed because update_beta changes its beta in place.
        Quest item{2, steps, 1.5};  // far from the data, so that some moves are rejected
        reseed(seed);
        // The normal must be drawn before the uniform, as in the update, or the replayed stream
        // would not line up.
        const double cand = rnorm() * 0.05 + 1.5;
        const double u = drand48();
        const double after = drand48();
        const bool accept = u < std::exp(beta_log_ratio(5, item, cand, theta, responses));
        reseed(seed);
        EXPECT_EQ(update_beta(5, item, theta, responses, 0.05), accept);
        EXPECT_EQ(item.beta, accept ? cand : 1.5) << "seed " << seed;
        EXPECT_EQ(next_uniform(), after) << "seed " << seed;
        moved += accept;
    }
    // Some but not all of the 30 moves must be accepted, so that both branches are exercised.
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 30);
}
