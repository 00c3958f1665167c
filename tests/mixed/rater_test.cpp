/*
 * Checks the update of one rater's shift and spread against ratings whose latent categories are
 * held fixed. update_rater proposes a new shift, then a new spread, and keeps the kernel in step
 * with the accepted values. rater_loglik_diff supplies the likelihood part of such a decision and
 * is compared with a plain double loop. Further tests replay the draws by hand and run a chain on
 * simulated ratings. The last test checks the names, order and starting values of the fast mode's
 * proposal scales.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "fast_sweep.hpp"
#include "model_support.hpp"
#include "pcm.hpp"
#include "rater_moves.hpp"
#include "rating_kernel.hpp"
#include "tuning.hpp"

using namespace hrm;
using namespace mixed;

namespace {

// Rated items with ncat 3 and 5 (kernel size 5), nresp examinees, one rater.
struct RaterSet {
    Storage s{kMixedFormat.storage_site};
    // Holds the steps of both items end to end: 2 for the item with 3 categories, then 4 for the
    // item with 5. The items point into this vector, so it must keep its size.
    std::vector<double> steps{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    Quest items[2];
    int nresp;
    Mat<int> ratings, latmat;
    Mat<double> trans;
    RaterWork work;

    explicit RaterSet(int n) : nresp(n) {
        items[0] = Quest{3, steps.data(), 0.0};
        items[1] = Quest{5, steps.data() + 2, 0.0};
        ratings = make_mat(s, n, 2, 0);
        latmat = make_mat(s, n, 4, 0);  // two rated items and two multiple-choice columns
        trans = make_mat(s, 5, 5, 0.0);
        calc_trans(5, 0.0, 1.0, kNoMode, trans);
        work = make_rater_work(s, items, 2);
    }
    // Ratings have a stride of 2, one column per rated item, while latmat has a stride of 4
    // because of its multiple-choice columns.
    int& rating(int i, int j) { return ratings.elem[i * 2 + j]; }
    int& lat(int i, int j) { return latmat.elem[i * 4 + j]; }
};

// The log-likelihood difference summed directly, pair by pair.
double direct_diff(RaterSet& d, const Mat<double>& proposed) {
    double a = 0.0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < d.nresp; ++i) {
            const int m = d.items[j].ncat, x = d.rating(i, j), k = d.lat(i, j);
            if (x >= m)
                continue;
            // A kernel row has 5 columns, but an item with 3 categories can only receive ratings 0
            // to 2. Each row is therefore divided by the sum of its first m weights, separately
            // for the proposed and the current kernel.
            double sn = 0.0, sc = 0.0;
            for (int c = 0; c < m; ++c) {
                sn += proposed.elem[k * 5 + c];
                sc += d.trans.elem[k * 5 + c];
            }
            a += std::log(proposed.elem[k * 5 + x] / sn) - std::log(d.trans.elem[k * 5 + x] / sc);
        }
    return a;
}

}  // namespace

TEST(MixedRater, LikelihoodDifferenceNormalisesEachItemOverItsOwnCategories) {
    RaterSet d(30);
    reseed(3);
    for (int i = 0; i < d.nresp; ++i)
        for (int j = 0; j < 2; ++j) {
            const int m = d.items[j].ncat;
            // drand48 is below 1, so the truncated product lies in 0 to m - 1. Of the 30
            // examinees, 6 get the missing code and 4 a value beyond it, which leaves 20 ratings
            // per item.
            d.lat(i, j) = static_cast<int>(drand48() * m);
            // Every fifth rating is missing (m), every seventh beyond the missing code.
            d.rating(i, j) = i % 5 == 0 ? m : i % 7 == 0 ? m + 1 : static_cast<int>(drand48() * m);
        }
    calc_trans(5, 0.2, 0.9, kNoMode, d.trans);
    Mat<double> proposed = make_mat(d.s, 5, 5, 0.0);
    calc_trans(5, -0.3, 1.3, kNoMode, proposed);
    EXPECT_NEAR(rater_loglik_diff({d.items, d.nresp, 2, d.ratings, d.latmat}, proposed, d.trans, d.work),
                direct_diff(d, proposed), 1e-12);
}

TEST(MixedRater, RaterWithoutRatingsMovesOnThePriorAloneInAFixedDrawOrder) {
    for (unsigned short seed = 0; seed < 20; ++seed) {
        RaterSet d(10);
        for (int i = 0; i < d.nresp; ++i)
            for (int j = 0; j < 2; ++j)
                d.rating(i, j) = d.items[j].ncat;
        const double phi0 = 2.5, psi0 = 3.0;  // far out, so that some moves are rejected
        calc_trans(5, phi0, psi0, kNoMode, d.trans);

        // The same decisions worked out by hand from the same draws.
        reseed(seed);
        const double phi_new = rnorm() * 0.05 + phi0;
        // The shift has a normal prior with mean 0 and variance 10. No likelihood term appears
        // since each rating is missing. At 2.5 the current value contributes 0.5 * 6.25 / 10 =
        // 0.3125.
        const double a1 = 0.5 * std::pow(phi0, 2.0) / 10 - 0.5 * std::pow(phi_new, 2.0) / 10;
        const double phi = drand48() < std::exp(a1) ? phi_new : phi0;
        // The spread is multiplied by the exponential of a normal step, so a proposal from a
        // positive spread stays positive.
        const double psi_new = psi0 * std::exp(0.1 * rnorm());
        const double lp = std::log(psi0), ln = std::log(psi_new);
        // The prior is normal with variance 10 on the log of the spread. The terms -ln + lp come
        // from the 1 / psi factor that this prior has on the spread itself.
        double a2 = 0.5 * lp * lp / 10 - 0.5 * ln * ln / 10 - ln + lp;
        // The multiplicative step is not symmetric in psi, so the density of the move back is
        // divided by that of the move forward.
        a2 += std::log(lognorm_dens(psi0, ln, 0.1)) - std::log(lognorm_dens(psi_new, lp, 0.1));
        const double psi = drand48() < std::exp(a2) ? psi_new : psi0;
        // Follows two normals and two uniforms. A uniform is used for each decision, even when the
        // move would be accepted anyway.
        const double after = drand48();

        reseed(seed);
        // update_rater changes p and q in place, so they start as copies of the values used above.
        double p = phi0, q = psi0;
        update_rater({p, q, d.trans}, {d.items, d.nresp, 2, d.ratings, d.latmat}, 0.05, 0.1, d.work);
        EXPECT_EQ(p, phi) << "seed " << seed;
        EXPECT_NEAR(q, psi, 1e-15 * psi) << "seed " << seed;
        EXPECT_EQ(next_uniform(), after) << "seed " << seed;
    }
}

TEST(MixedRater, KernelFollowsEveryAcceptedMoveAndTheChainFindsTheRater) {
    // 400 answers per item rated by a rater with shift 0.8 and spread 0.5
    // around known ideal ratings.
    RaterSet d(400);
    const double true_phi = 0.8, true_psi = 0.5;
    Mat<double> truth = make_mat(d.s, 5, 5, 0.0);
    calc_trans(5, true_phi, true_psi, kNoMode, truth);
    reseed(11);
    for (int i = 0; i < d.nresp; ++i)
        for (int j = 0; j < 2; ++j) {
            const int m = d.items[j].ncat;
            const int k = static_cast<int>(drand48() * m);
            d.lat(i, j) = k;
            const double* row = truth.elem + k * 5;
            double total = 0.0;
            for (int c = 0; c < m; ++c)
                total += row[c];
            // Picks a rating by walking along the running sum of the row. The weights are not
            // normalised over m, so u is scaled by their total. With weights 0.3, 0.9, 0.1 and u =
            // 0.5, the walk passes 0.3, stops at 1.2 and gives rating 1. The bound m - 1 keeps
            // rounding in the sum from leading past the last category.
            double u = drand48() * total, c_sum = 0.0;
            int x = 0;
            while (x < m - 1 && u > (c_sum += row[x]))
                ++x;
            d.rating(i, j) = x;
        }
    double phi = 0.0, psi = 1.0;
    Mat<double> expect = make_mat(d.s, 5, 5, 0.0);
    double sum_phi = 0.0, sum_psi = 0.0;
    const int sweeps = 600, burn = 200;
    for (int it = 0; it < sweeps; ++it) {
        update_rater({phi, psi, d.trans}, {d.items, d.nresp, 2, d.ratings, d.latmat}, 0.05, 0.1, d.work);
        // The kernel must equal a freshly computed one exactly after each call, so a rejected
        // proposal may leave no trace in d.trans.
        calc_trans(5, phi, psi, kNoMode, expect);
        for (int e = 0; e < 25; ++e)
            ASSERT_EQ(d.trans.elem[e], expect.elem[e]) << "call " << it;
        // The first 200 sweeps are dropped because the chain starts at shift 0 and spread 1, away
        // from the true values. The averages use the other 400.
        if (it >= burn) {
            sum_phi += phi;
            sum_psi += psi;
        }
    }
    // With 800 ratings and known ideal ratings the posterior standard
    // deviations are about 0.02 for both; 0.1 leaves room for the chain's
    // own Monte Carlo error over 400 correlated draws.
    EXPECT_NEAR(sum_phi / (sweeps - burn), true_phi, 0.1);
    EXPECT_NEAR(sum_psi / (sweeps - burn), true_psi, 0.1);
}

namespace {

// The fast mode's adapted scales start at the default sampler's tuning:
// proficiencies, every item's location (rated and multiple-choice), the
// rated items' step pairs, every rater's shift and spread.
TEST(MixedFastMode, ScalesStartAtTheDefaultSamplersScales) {
    RunSize size;
    size.nresp = 2;
    size.nquest = 2;
    // Items with 3 and 4 categories have 1 and 2 step pairs, hence the three gamma names below.
    size.ncat = {3, 4};
    size.nmc = 1;
    size.nitem = 3;
    size.drow = 2;
    const ScaleTable t = fast_scale_names(size);
    const std::vector<std::pair<std::string, double>> expect{
        {"theta[0]", kTuning.steps.theta_scale}, {"theta[1]", kTuning.steps.theta_scale},
        {"beta[0]", kTuning.location.scale},     {"beta[1]", kTuning.location.scale},
        {"beta[2]", kTuning.location.scale},     {"gamma[0][0]", kTuning.steps.step_scale},
        {"gamma[1][0]", kTuning.steps.step_scale}, {"gamma[1][1]", kTuning.steps.step_scale},
        {"phi[0]", kTuning.raters.phi_scale},    {"phi[1]", kTuning.raters.phi_scale},
        {"psi[0]", kTuning.raters.psi_scale},    {"psi[1]", kTuning.raters.psi_scale},
        {"level", kTuning.fast.level_scale},     {"level_slope", kTuning.fast.level_slope}};
    // Stops here on a different length, since the loop below indexes the table by the expected
    // size, 14 entries.
    ASSERT_EQ(t.names.size(), expect.size());
    for (std::size_t i = 0; i < expect.size(); ++i) {
        EXPECT_EQ(t.names[i], expect[i].first);
        EXPECT_EQ(t.scale[i], expect[i].second) << expect[i].first;
    }
}

}  // namespace
