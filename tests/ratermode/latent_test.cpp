#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "latent_rating.hpp"
#include "pcm.hpp"
#include "rating_kernel.hpp"

using namespace hrm;
using namespace ratermode;

namespace {

// A generator state and the uniform drand48 will return from it.
struct Stream {
    unsigned short state[3];
    double next_uniform() const {
        unsigned short copy[3] = {state[0], state[1], state[2]};
        return erand48(copy);
    }
    void start() { seed48(state); }
};

struct LatentCase {
    Storage storage{AssertSite{"test", 0, 0}};
    int K, nrater;
    std::vector<Mat<double>> kernels;
    std::vector<double> steps;
    Quest item;
    LatentWork work;
    LatentCase(int maxncat, int raters, int ncat) : K(maxncat), nrater(raters), kernels(raters), steps(ncat - 1, 0.0) {
        for (Mat<double>& m : kernels) {
            m.Mat2(storage, K, K);
            calc_trans(K, 0.0, 1.0, 0.0, 1.0, m);
        }
        item.ncat = ncat;
        item.gamma = steps.data();
        item.beta = 0.0;
        work.prob.assign(K, 0.0);
        work.weight.assign(K, 0.0);
        work.cum.assign(K + 1, 0.0);
        work.rowsum.assign(static_cast<std::size_t>(raters) * K, 0.0);
    }
};

// The smallest c with u <= C(c), from the cumulative values the draw left.
int first_reaching(const std::vector<double>& cum, int ncat, double u) {
    int c = 0;
    while (u > cum[c] && c < ncat - 1)
        ++c;
    return c;
}

TEST(RatermodeLatent, TwoCategoryItemWithOneScoreFollowsTheWorkedCase) {
    // Starting kernels, one rater scoring x, the others without a score:
    // RS(0) = RS(1) = 1 + exp(-1/2) and W(c) = P[c] exp(-(x - c)^2 / 2) / RS.
    const double theta = 0.4;
    for (int x = 0; x < 2; ++x) {
        LatentCase s(4, 8, 2);  // kernels are 4 wide; only the first 2 columns count
        s.item.beta = -0.3;
        s.steps[0] = 0.2;
        std::vector<int> scores(8, 2);
        scores[5] = x;
        double P[2];
        pcm(s.item, theta, P);
        const double rs = 1.0 + std::exp(-0.5);
        const double w0 = P[0] * std::exp(-((x - 0) * (x - 0)) * 0.5) / rs;
        const double w1 = P[1] * std::exp(-((x - 1) * (x - 1)) * 0.5) / rs;
        Stream stream{{0x1234, 0x5678, 0x9abc}};
        stream.start();
        const double u = stream.next_uniform();
        const int c = draw_lat_resp(s.item, theta, 8, scores.data(), s.kernels.data(), s.work);
        EXPECT_NEAR(s.work.cum[0], w0 / (w0 + w1), 1e-15);
        EXPECT_EQ(s.work.cum[1], 1.0);
        EXPECT_EQ(c, u <= s.work.cum[0] ? 0 : 1);
        // Exactly one uniform was drawn.
        unsigned short after[3] = {0x1234, 0x5678, 0x9abc};
        erand48(after);
        EXPECT_EQ(drand48(), erand48(after));
    }
}

TEST(RatermodeLatent, AnswerWithoutScoresIsDrawnFromThePartialCreditProbabilities) {
    LatentCase s(5, 9, 5);
    s.item.beta = 0.1;
    s.steps = {-0.5, 0.2, 0.1, 0.2};
    s.item.gamma = s.steps.data();
    const std::vector<int> none(9, 5);
    double P[5];
    const double theta = -0.7;
    pcm(s.item, theta, P);
    const unsigned short seeds[][3] = {{1, 2, 3}, {77, 0, 4000}, {65535, 65535, 1}, {9, 99, 999}, {31, 41, 59}};
    for (const auto& seed : seeds) {
        Stream stream{{seed[0], seed[1], seed[2]}};
        stream.start();
        const double u = stream.next_uniform();
        const int c = draw_lat_resp(s.item, theta, 9, none.data(), s.kernels.data(), s.work);
        double running = 0.0;
        for (int k = 0; k < 4; ++k) {
            running += P[k];
            EXPECT_NEAR(s.work.cum[k], running, 1e-14);
        }
        EXPECT_EQ(c, first_reaching(s.work.cum, 5, u));
    }
}

TEST(RatermodeLatent, ScoresPullTheDrawTowardsThemAndKernelsAreNormalisedPerItem) {
    // Three raters agree on 2 of a 3-category item; with kernels 6 wide the
    // posterior must still use only the item's three columns.
    LatentCase wide(6, 8, 3), narrow(3, 8, 3);
    std::vector<int> scores(8, 3);
    scores[0] = scores[3] = scores[7] = 2;
    draw_lat_resp(wide.item, 0.0, 8, scores.data(), wide.kernels.data(), wide.work);
    draw_lat_resp(narrow.item, 0.0, 8, scores.data(), narrow.kernels.data(), narrow.work);
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR(wide.work.cum[c], narrow.work.cum[c], 1e-15);
    EXPECT_LT(wide.work.cum[1], 0.2);  // most of the mass on category 2
}

TEST(RatermodeLatent, AllWeightsZeroYieldsCategoryZero) {
    // A kernel with nothing in the observed column: every weight is 0, the
    // cumulative posterior is not a number, and the draw stops at category 0.
    LatentCase s(4, 8, 4);
    for (int i = 0; i < 4; ++i)
        s.kernels[2].elem[i * 4 + 1] = 0.0;
    std::vector<int> scores(8, 4);
    scores[2] = 1;
    for (const unsigned short hi : {1, 30000, 65535}) {
        Stream stream{{5, 6, hi}};
        stream.start();
        EXPECT_EQ(draw_lat_resp(s.item, 1.0, 8, scores.data(), s.kernels.data(), s.work), 0);
        EXPECT_TRUE(std::isnan(s.work.cum[0]));
    }
}

}  // namespace
