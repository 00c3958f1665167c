// The fast mode's likelihood with the latent ideal ratings summed out,
// against the sum over every joint configuration of them; and its moves
// against the default mode's on the same priors.
#include "collapsed.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "item_moves.hpp"
#include "model_support.hpp"
#include "pcm.hpp"
#include "ratings.hpp"
#include "rating_kernel.hpp"
#include "response_loglik.hpp"
#include "worker_pool.hpp"

using namespace hrm;

namespace {

// Two examinees, two items (3 and 4 categories), three raters; examinee 1's
// item 0 has no rating, item 1 of examinee 0 has all three.
struct TinySet {
    Storage s{AssertSite{"test", 0, 0}};
    Ratings ratings;
    std::vector<std::vector<double>> steps{{-0.4, 0.4}, {-0.7, 0.2, 0.5}};
    std::vector<Quest> items;
    std::vector<double> theta{0.3, -0.8};
    std::vector<Mat<double>> kernels;  // rater k

    TinySet() {
        ratings.nexaminee = 2;
        ratings.nrater = 3;
        ratings.ncat = {3, 4};
        ratings.given = {{0, 0, 0, 2, 0}, {0, 0, 2, 1, 0}, {0, 1, 0, 3, 0},
                         {0, 1, 1, 2, 0}, {0, 1, 2, 3, 0}, {1, 1, 1, 0, 0}};
        items = {{3, steps[0].data(), 0.25}, {4, steps[1].data(), -0.1}};
        const double phi[3] = {0.2, -0.5, 0.1}, psi[3] = {0.8, 1.3, 1.0};
        for (int k = 0; k < 3; ++k) {
            kernels.push_back(make_mat(s, 4, 4, 0.0));
            calc_trans(4, phi[k], psi[k], kNoMode, kernels[k]);
        }
    }

    // log p(ratings) as the sum over all 3 * 4 * 3 * 4 joint ideal ratings
    // of prod P(c | theta) prod over the ratings of T(c, x) / sum_{x' < ncat} T(c, x').
    double direct_loglik(const std::vector<Mat<double>>& T) const {
        double total = 0.0;
        int c[2][2];
        for (c[0][0] = 0; c[0][0] < 3; ++c[0][0])
            for (c[0][1] = 0; c[0][1] < 4; ++c[0][1])
                for (c[1][0] = 0; c[1][0] < 3; ++c[1][0])
                    for (c[1][1] = 0; c[1][1] < 4; ++c[1][1]) {
                        double p = 1.0;
                        for (int r = 0; r < 2; ++r)
                            for (int q = 0; q < 2; ++q)
                                p *= prob_calc(items[q], theta[r], c[r][q]);
                        for (const Rating& g : ratings.given) {
                            const int n = ratings.ncat[g.item], lat = c[g.examinee][g.item];
                            const double* row = T[g.rater].elem + lat * T[g.rater].ncol;
                            double sum = 0.0;
                            for (int x = 0; x < n; ++x)
                                sum += row[x];
                            p *= row[g.score] / sum;
                        }
                        total += p;
                    }
        return std::log(total);
    }
};

double collapsed_loglik(const Answers& a) {
    double sum = 0.0;
    for (const double l : a.logm)
        sum += l;
    return sum;
}

// The answers' log m add up to the likelihood summed over every joint
// configuration of the ideal ratings, and a candidate kernel's change is
// the change of that sum.
TEST(Collapsed, LikelihoodIsTheSumOverEveryLatentConfiguration) {
    TinySet d;
    RatedAnswers ra = make_rated_answers(d.ratings, 4);
    for (int q = 0; q < 2; ++q)
        for (int k = 0; k < 3; ++k)
            set_kernel(ra, ra.norm, q, k, d.kernels[k]);
    Answers a = make_answers(2, 2, 4);
    rebuild_evidence(ra, a);
    fill_answers(a, d.items.data(), d.theta.data());
    EXPECT_NEAR(collapsed_loglik(a), d.direct_loglik(d.kernels), 1e-12);

    std::vector<Mat<double>> moved = d.kernels;
    moved[2] = make_mat(d.s, 4, 4, 0.0);
    calc_trans(4, 0.6, 0.7, kNoMode, moved[2]);
    for (int q = 0; q < 2; ++q)
        set_kernel(ra, ra.cand, q, 2, moved[2]);
    const std::shared_ptr<WorkerPool> pool = make_worker_pool(1);
    auto changed = [](int, int k) { return k == 2; };
    const double delta = candidate_delta_of(ra, a, changed, {2}, *pool);
    EXPECT_NEAR(delta, d.direct_loglik(moved) - d.direct_loglik(d.kernels), 1e-12);
    take_candidate(ra, a, changed);
    EXPECT_NEAR(collapsed_loglik(a), d.direct_loglik(moved), 1e-12);
}

// With the one examinee's answer missing the likelihood is flat and a
// location move is judged on its prior alone: the fast mode's move and the
// default's, given the same prior variance and the same variates, land on
// the same location.
TEST(Collapsed, LocationMoveTakesTheDefaultMovesPrior) {
    const std::shared_ptr<WorkerPool> pool = make_worker_pool(1);
    const double theta[1] = {0.4};
    const int missing[1] = {2};  // the item's ncat: no answer
    for (const double prior_var : {10.0, 0.5}) {
        for (unsigned short seed = 1; seed <= 40; ++seed) {
            double steps_a[1] = {0.0}, steps_b[1] = {0.0};
            Quest fast{2, steps_a, 1.2}, plain{2, steps_b, 1.2};
            Answers none = make_answers(1, 1, 2);  // evidence 1 for every category
            fill_answers(none, &fast, theta);
            MoveScratch w = make_move_scratch(2, 2);
            reseed(seed);
            collapsed_location(&fast, 0, theta, none, 2.0, prior_var, w, *pool);
            ResponseLogLik ll = make_response_loglik(1, 1);
            reseed(seed);
            location_move(1, plain, theta, {missing, 1, 0}, 2.0, prior_var, ll, *pool);
            EXPECT_DOUBLE_EQ(fast.beta, plain.beta) << "seed " << seed << ", prior variance " << prior_var;
        }
    }
}

}  // namespace
