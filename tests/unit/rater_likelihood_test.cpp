#include "rater_likelihood.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model_support.hpp"
#include "rating_kernel.hpp"

using namespace hrm;

namespace {

// One rater's ratings of items with 3 and 5 categories (kernels 5 wide),
// every fifth missing and every seventh beyond the missing code.
struct Ratings {
    Storage s{AssertSite{"test", 0, 0}};
    int nresp = 40;
    int ncat[2] = {3, 5};
    Mat<int> ratings = make_mat(s, nresp, 2, 0);
    Mat<int> lat = make_mat(s, nresp, 3, 0);  // a third column the rater never rated
    Ratings() {
        reseed(3);
        for (int i = 0; i < nresp; ++i)
            for (int j = 0; j < 2; ++j) {
                const int m = ncat[j];
                lat.elem[i * 3 + j] = static_cast<int>(drand48() * m);
                ratings.elem[i * 2 + j] = i % 5 == 0 ? m : i % 7 == 0 ? m + 1 : static_cast<int>(drand48() * m);
            }
    }
    RatingColumn column(int j) const { return {ratings.elem + j, 2, lat.elem + j, 3, nresp}; }
    Mat<double> kernel(double phi, double psi, ModeEffect mode) {
        Mat<double> t = make_mat(s, 5, 5, 0.0);
        calc_trans(5, phi, psi, mode, t);
        return t;
    }
};

// The difference summed directly, a cumulative row sum and two logs a rating.
double direct(const Ratings& d, int j, const Mat<double>& cand, const Mat<double>& cur, double sum) {
    const int m = d.ncat[j];
    for (int i = 0; i < d.nresp; ++i) {
        const int x = d.ratings.elem[i * 2 + j], k = d.lat.elem[i * 3 + j];
        if (x >= m)
            continue;
        double sn = 0.0, sc = 0.0;
        for (int c = 0; c < m; ++c) {
            sn += cand.elem[k * 5 + c];
            sc += cur.elem[k * 5 + c];
        }
        sum += std::log(cand.elem[k * 5 + x] / sn) - std::log(cur.elem[k * 5 + x] / sc);
    }
    return sum;
}

TEST(RaterLikelihood, TabledDifferenceIsTheDirectSumBitForBit) {
    Ratings d;
    const Mat<double> cur = d.kernel(0.2, 0.9, kNoMode), cand = d.kernel(-0.3, 1.3, kNoMode);
    LogKernelTables t = make_log_kernel_tables(5, d.ncat, 2, 1);
    double tabled = 0.25, want = 0.25;  // the sum runs on from where the caller is
    for (int j = 0; j < 2; ++j) {
        tabled = add_rating_loglik_diff(tabled, d.column(j), d.ncat[j], 0, cand, cur, t);
        want = direct(d, j, cand, cur, want);
    }
    EXPECT_EQ(tabled, want);
    EXPECT_NE(tabled, 0.25);
}

TEST(RaterLikelihood, TablesAreKeptPerKernelPairUntilCleared) {
    Ratings d;
    const Mat<double> cur0 = d.kernel(0.0, 1.0, kNoMode), cand0 = d.kernel(0.4, 0.8, kNoMode);
    Mat<double> cur1 = d.kernel(0.0, 1.0, {0.5, 1.2}), cand1 = d.kernel(0.4, 0.8, {0.5, 1.2});
    LogKernelTables t = make_log_kernel_tables(5, d.ncat, 2, 2);
    EXPECT_EQ(add_rating_loglik_diff(0.0, d.column(1), 5, 0, cand0, cur0, t), direct(d, 1, cand0, cur0, 0.0));
    EXPECT_EQ(add_rating_loglik_diff(0.0, d.column(1), 5, 1, cand1, cur1, t), direct(d, 1, cand1, cur1, 0.0));
    // A pair's table, once filled, stands for its kernels until cleared.
    calc_trans(5, 2.0, 0.5, kNoMode, cur1);
    EXPECT_EQ(add_rating_loglik_diff(0.0, d.column(1), 5, 1, cand1, cur1, t),
              add_rating_loglik_diff(0.0, d.column(1), 5, 1, cand1, d.kernel(0.0, 1.0, {0.5, 1.2}), t));
    clear_log_tables(t);
    EXPECT_EQ(add_rating_loglik_diff(0.0, d.column(1), 5, 1, cand1, cur1, t), direct(d, 1, cand1, cur1, 0.0));
}

TEST(RaterLikelihood, ColumnWithoutRatingsAddsNothing) {
    Ratings d;
    for (int i = 0; i < d.nresp; ++i)
        d.ratings.elem[i * 2] = 3 + i % 2;
    const Mat<double> cur = d.kernel(0.0, 1.0, kNoMode), cand = d.kernel(1.0, 0.5, kNoMode);
    LogKernelTables t = make_log_kernel_tables(5, d.ncat, 2, 1);
    EXPECT_EQ(add_rating_loglik_diff(-1.5, d.column(0), 3, 0, cand, cur, t), -1.5);
}

}  // namespace
