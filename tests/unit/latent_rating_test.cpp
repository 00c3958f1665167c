/*
 * Checks the draw of an answer's latent category, whose weights are the partial credit
 * probabilities times each rater's normalised kernel entry for the rating given. The tests rebuild
 * the cumulative posterior by hand and compare it with what the call leaves in work.cum. They also
 * replay the drand48 stream: reseed, read the uniforms ahead, reseed again and draw, so the
 * expected category and the number of uniforms used are both known. Raters who gave no rating must
 * leave the weights unchanged.
 */
#include "latent_rating.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "model_support.hpp"
#include "pcm.hpp"
#include "rating_kernel.hpp"

using namespace hrm;

namespace {

// nrater kernels K wide (starting parameters unless changed) and an item.
struct LatentCase {
    Storage storage{AssertSite{"test", 0, 0}};
    std::vector<Mat<double>> kernels;
    std::vector<double> steps;
    Quest item;
    LatentWork work;
    // A one-category item has no steps, but the vector still gets one entry so that steps.data()
    // points at real storage.
    LatentCase(int K, int nrater, int ncat) : kernels(nrater), steps(ncat > 1 ? ncat - 1 : 1, 0.0) {
        for (Mat<double>& m : kernels) {
            m = make_mat(storage, K, K, 0.0);
            calc_trans(K, 0.0, 1.0, kNoMode, m);
        }
        // The item only borrows the steps buffer. A test that assigns a new list to steps sets
        // item.gamma again, because the assignment may move the buffer.
        item = Quest{ncat, steps.data(), 0.0};
        work = make_latent_work(K);
    }
    int draw(double theta, const std::vector<int>& ratings) {
        return draw_lat_resp(item, theta, kernels.data(), ratings.data(), static_cast<int>(ratings.size()), work);
    }
};

TEST(LatentRating, TwoCategoryItemWithOneRatingFollowsTheWorkedCase) {
    // One rater rates x, the others not: RS(0) = RS(1) = 1 + exp(-1/2) and
    // W(c) = P[c] exp(-(x - c)^2 / 2) / RS. Kernels 4 wide: 2 columns count.
    const double theta = 0.4;
    for (int x = 0; x < 2; ++x) {
        LatentCase s(4, 8, 2);
        s.item.beta = -0.3;
        s.steps[0] = 0.2;
        // A rating equal to the item's category count, here 2, means missing, so only rater 5
        // contributes.
        std::vector<int> ratings(8, 2);
        ratings[5] = x;
        double P[2];
        pcm(s.item, theta, P);
        const double rs = 1.0 + std::exp(-0.5);
        // With theta 0.4, beta -0.3 and step 0.2, P[1] / P[0] = exp(0.5). For x = 0 the kernel
        // factor exp(-0.5) cancels it, so cum[0] is 0.5; for x = 1 it is about 0.27.
        const double w0 = P[0] * std::exp(-((x - 0) * (x - 0)) * 0.5) / rs;
        const double w1 = P[1] * std::exp(-((x - 1) * (x - 1)) * 0.5) / rs;
        int seen[2] = {0, 0};
        for (unsigned short seed = 0; seed < 40; ++seed) {
            reseed(seed);
            const double u = drand48();
            const double after = drand48();
            reseed(seed);
            const int c = s.draw(theta, ratings);
            EXPECT_NEAR(s.work.cum[0], w0 / (w0 + w1), 1e-15);
            EXPECT_EQ(s.work.cum[1], 1.0);
            // A uniform equal to the cumulative value still selects the lower category.
            EXPECT_EQ(c, u <= s.work.cum[0] ? 0 : 1);
            EXPECT_EQ(next_uniform(), after);  // exactly one uniform drawn
            ++seen[c];
        }
        EXPECT_GT(seen[0], 0);
        EXPECT_GT(seen[1], 0);
    }
}

TEST(LatentRating, EachRaterNormalisesOverTheItemsOwnCategories) {
    // Kernels 5 wide, an item of 3 categories; rater 1 did not rate (3) and
    // rater 3 gave a value beyond the missing code, which also counts as missing.
    LatentCase s(5, 4, 3);
    const double phi[4] = {0.4, -0.9, 0.1, 1.3};
    const double psi[4] = {0.7, 1.1, 2.0, 0.5};
    for (int r = 0; r < 4; ++r)
        calc_trans(5, phi[r], psi[r], {0.1 * r, 1.0 + 0.1 * r}, s.kernels[r]);
    s.steps = {0.3, -0.5};
    s.item.gamma = s.steps.data();
    s.item.beta = 0.2;
    const double theta = 0.6;
    const std::vector<int> ratings{2, 3, 0, 4};
    latent_cumulative(s.item, theta, s.kernels.data(), ratings.data(), 4, s.work);
    double p[3];
    pcm(s.item, theta, p);
    double w[3], total = 0.0;
    for (int k = 0; k < 3; ++k) {
        w[k] = p[k];
        for (int r : {0, 2}) {
            // Row k of the kernel belongs to ideal category k and starts at k * 5, the kernel's
            // width. The divisor adds just the first 3 entries, because the item has 3 categories.
            const double* row = s.kernels[r].elem + k * 5;
            w[k] *= row[ratings[r]] / (row[0] + row[1] + row[2]);
        }
        total += w[k];
    }
    EXPECT_NEAR(s.work.cum[0], w[0] / total, 1e-15);
    EXPECT_NEAR(s.work.cum[1], (w[0] + w[1]) / total, 1e-15);
    EXPECT_EQ(s.work.cum[2], 1.0);
}

TEST(LatentRating, UnratedAnswerFollowsThePartialCreditProbabilities) {
    LatentCase s(5, 9, 5);
    s.item.beta = 0.1;
    s.steps = {-0.5, 0.2, 0.1, 0.2};
    s.item.gamma = s.steps.data();
    const std::vector<int> none(9, 5);
    double P[5];
    const double theta = -0.7;
    pcm(s.item, theta, P);
    for (unsigned short seed = 0; seed < 5; ++seed) {
        reseed(seed);
        const double u = drand48();
        reseed(seed);
        const int c = s.draw(theta, none);
        double running = 0.0;
        // The last category is the fallback when u exceeds all four earlier cumulative values.
        int want = 4;
        for (int k = 0; k < 4; ++k) {
            running += P[k];
            EXPECT_NEAR(s.work.cum[k], running, 1e-14);
            if (want == 4 && u <= s.work.cum[k])
                want = k;
        }
        EXPECT_EQ(c, want);
    }
}

TEST(LatentRating, AllWeightsZeroYieldsCategoryZeroAndOneCategoryItemsZeroToo) {
    // A kernel with nothing in the observed column: every weight is 0, the
    // cumulative posterior is not a number, and the draw stops at category 0.
    LatentCase s(4, 8, 4);
    // Clears column 1 of rater 2's kernel, the column that rater's only rating selects. The total
    // weight is then 0 and the division gives 0 / 0.
    for (int i = 0; i < 4; ++i)
        s.kernels[2].elem[i * 4 + 1] = 0.0;
    std::vector<int> ratings(8, 4);
    ratings[2] = 1;
    LatentCase one(3, 1, 1);
    for (unsigned short seed = 0; seed < 5; ++seed) {
        reseed(seed);
        EXPECT_EQ(s.draw(1.0, ratings), 0);
        EXPECT_TRUE(std::isnan(s.work.cum[0]));
        reseed(seed);
        drand48();
        const double after = drand48();
        reseed(seed);
        EXPECT_EQ(one.draw(0.3, {0}), 0);
        // The one-category item has only one possible answer, yet its draw still uses one uniform,
        // which keeps the stream in step.
        EXPECT_EQ(next_uniform(), after);
    }
}

}  // namespace
