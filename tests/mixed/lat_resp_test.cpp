/*
 * Checks how an examinee's latent category is drawn from the partial credit probabilities and the
 * raters' kernels. lat_resp_cumulative fills a work array of twice ncat values: weights first,
 * then their normalised running sums. update_lat_resp picks a category from those sums with one
 * uniform. The tests recompute the sums by hand and replay the random stream from the same seed to
 * check both the result and the number of draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel.hpp"
#include "lat_resp.hpp"
#include "pcm.hpp"
#include "support.hpp"

using namespace hrm;
using namespace mixed;

namespace {

struct Item {
    std::vector<double> steps;
    Quest q;
    // gamma points into the steps vector of this same object, so steps must not be resized after
    // construction. An item without steps gets a null gamma.
    Item(int ncat, std::vector<double> g, double beta) : steps(std::move(g)) {
        q.ncat = ncat;
        q.gamma = steps.empty() ? nullptr : steps.data();
        q.beta = beta;
    }
};

}  // namespace

TEST(MixedLatResp, WorkedCaseOfOneRaterOnATwoCategoryItem) {
    Storage s(kMixedFormat.storage_site);
    Item item(2, {0.0}, 0.0);  // pcm gives (0.5, 0.5) at theta 0
    Mat<double> t = make_mat(s, 2, 2, 0.0);
    calc_trans(2, 0.0, 1.0, t);
    const int ratings[1] = {1};
    double work[4];
    lat_resp_cumulative(item.q, 0.0, &t, ratings, 1, work);
    const double e = std::exp(-0.5);
    // The rating is 1, so each category k contributes column 1 of kernel row k. Row 0 is (1, e)
    // and row 1 is (e, 1), both with sum 1 + e. The first running sum is therefore e / (1 + e) =
    // 0.6065 / 1.6065 = 0.377541.
    EXPECT_DOUBLE_EQ(work[0], 0.5 * e / (1 + e));
    EXPECT_DOUBLE_EQ(work[1], 0.5 * 1 / (1 + e));
    EXPECT_NEAR(work[2], 0.377541, 5e-7);
    EXPECT_EQ(work[3], 1.0);

    // The draw is 0 exactly when the one uniform it consumes is at most c_0.
    int seen[2] = {0, 0};
    for (unsigned short seed = 0; seed < 40; ++seed) {
        reseed(seed);
        const double u = drand48();
        // This is the second uniform of the seed. If the update took none or more than one, the
        // next_uniform check below would see another value.
        const double after = drand48();
        reseed(seed);
        int result = -1;
        update_lat_resp(item.q, 0.0, &t, ratings, 1, result, work);
        EXPECT_EQ(result, u <= work[2] ? 0 : 1) << "u " << u;
        EXPECT_EQ(next_uniform(), after);
        ++seen[result];
    }
    // Both outcomes must occur over the 40 seeds, or one side of the comparison would go untested.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST(MixedLatResp, EachRaterNormalisesOverTheItemsOwnCategories) {
    Storage s(kMixedFormat.storage_site);
    // Kernels of size 5, an item of 3 categories; rater 1 did not rate
    // (rating 3) and rater 3 gave a value beyond the missing code, which
    // also counts as missing.
    const int nr = 4;
    std::vector<Mat<double>> t(nr);
    const double phi[nr] = {0.4, -0.9, 0.1, 1.3};
    const double psi[nr] = {0.7, 1.1, 2.0, 0.5};
    for (int r = 0; r < nr; ++r) {
        t[r] = make_mat(s, 5, 5, 0.0);
        calc_trans(5, phi[r], psi[r], t[r]);
    }
    Item item(3, {0.3, -0.5}, 0.2);
    const double theta = 0.6;
    const int ratings[nr] = {2, 3, 0, 4};
    double work[6];
    lat_resp_cumulative(item.q, theta, t.data(), ratings, nr, work);

    double p[3];
    pcm(item.q, theta, p);
    double w[3], total = 0.0;
    for (int k = 0; k < 3; ++k) {
        w[k] = p[k];
        // Only raters 0 and 2 gave a rating below ncat = 3, so the other two must leave the
        // weights unchanged.
        for (int r : {0, 2}) {
            // The row stride stays 5, the kernel size, while the divisor sums just the item's 3
            // columns.
            const double* row = t[r].elem + k * 5;
            w[k] *= row[ratings[r]] / (row[0] + row[1] + row[2]);
        }
        total += w[k];
    }
    EXPECT_NEAR(work[3], w[0] / total, 1e-15);
    EXPECT_NEAR(work[4], (w[0] + w[1]) / total, 1e-15);
    EXPECT_EQ(work[5], 1.0);
}

TEST(MixedLatResp, UnratedAnswerFollowsThePartialCreditProbabilities) {
    Storage s(kMixedFormat.storage_site);
    Mat<double> t[2] = {make_mat(s, 4, 4, 0.0), make_mat(s, 4, 4, 0.0)};
    calc_trans(4, 0.8, 0.6, t[0]);
    calc_trans(4, -0.2, 1.4, t[1]);
    Item item(4, {-0.4, 0.1, 0.3}, -0.3);
    // Both ratings equal ncat, the missing code, so the kernels must drop out and leave the
    // running sums of p.
    const int ratings[2] = {4, 4};
    double work[8], p[4];
    lat_resp_cumulative(item.q, 1.1, t, ratings, 2, work);
    pcm(item.q, 1.1, p);
    EXPECT_NEAR(work[4], p[0], 1e-15);
    EXPECT_NEAR(work[5], p[0] + p[1], 1e-15);
    EXPECT_NEAR(work[6], p[0] + p[1] + p[2], 1e-15);
    EXPECT_EQ(work[7], 1.0);
}

TEST(MixedLatResp, OneCategoryItemAlwaysGivesZeroAndDrawsOnce) {
    Storage s(kMixedFormat.storage_site);
    Mat<double> t = make_mat(s, 3, 3, 0.0);
    calc_trans(3, 0.0, 1.0, t);
    Item item(1, {}, 0.0);
    const int ratings[1] = {0};
    double work[2];
    for (unsigned short seed = 0; seed < 5; ++seed) {
        reseed(seed);
        drand48();
        const double after = drand48();
        reseed(seed);
        int result = -1;
        update_lat_resp(item.q, 0.3, &t, ratings, 1, result, work);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(next_uniform(), after);
    }
}
