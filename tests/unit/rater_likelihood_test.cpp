#include "rater_likelihood.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model_support.hpp"
#include "rating_cells.hpp"
#include "rating_kernel.hpp"
#include "worker_pool.hpp"

using namespace hrm;

namespace {

// A rater's rated rows from its nresp x nitem ratings (a rating of ncat[q]
// or more is missing).
RatedRows make_rated_rows(const Mat<int>& ratings, const int* ncat) {
    RatedRows r;
    r.first.push_back(0);
    for (int q = 0; q < ratings.ncol; ++q) {
        for (int e = 0; e < ratings.nrow; ++e)
            if (ratings.elem[static_cast<long>(e) * ratings.ncol + q] < ncat[q])
                r.rows.push_back(e);
        r.first.push_back(static_cast<int>(r.rows.size()));
    }
    return r;
}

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

// Cells filled on any number of threads give every column the sum that
// gathering its scores and ideal ratings gives, bit for bit, and follow the
// ideal ratings when refilled. Rater 0 scored nothing; raters 1 and 2 score
// the fixture's pattern, rater 2 with item 1's scores all missing.
TEST(RaterLikelihood, CellsGiveTheGatheredSumsBitForBitOnAnyThreads) {
    Ratings d;
    Mat<int> none = make_mat(d.s, d.nresp, 2, 9);
    Mat<int> half = make_mat(d.s, d.nresp, 2, 9);
    for (int i = 0; i < d.nresp; ++i)
        half.elem[i * 2] = d.ratings.elem[i * 2 + 1] % 3;
    const std::vector<Mat<int>> ratings{none, d.ratings, half};
    std::vector<RatedRows> rows;
    for (const Mat<int>& r : ratings)
        rows.push_back(make_rated_rows(r, d.ncat));
    const Mat<double> cur = d.kernel(0.2, 0.9, kNoMode), cand = d.kernel(-0.3, 1.3, kNoMode);
    LogKernelTables t = make_log_kernel_tables(5, d.ncat, 2, 1);
    for (int threads : {1, 3, 8}) {
        const std::shared_ptr<WorkerPool> pool = make_worker_pool(threads);
        RatingCells c;
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                for (int i = 0; i < d.nresp; ++i)
                    d.lat.elem[i * 3] = (d.lat.elem[i * 3] + 1) % 3;  // a new draw of item 0's ideal ratings
            fill_rating_cells(c, rows, ratings, d.lat, 5, *pool);
            for (int r = 0; r < 3; ++r)
                for (int j = 0; j < 2; ++j) {
                    const RatingColumn gathered =
                        with_rows({ratings[r].elem + j, 2, d.lat.elem + j, 3, d.nresp}, rows[r], j);
                    const RatingColumn tabled = with_cells(gathered, c, rows[r], r, j);
                    ASSERT_NE(tabled.cells, nullptr);
                    EXPECT_EQ(add_rating_loglik_diff(0.5, tabled, d.ncat[j], 0, cand, cur, t),
                              add_rating_loglik_diff(0.5, gathered, d.ncat[j], 0, cand, cur, t))
                        << threads << " threads, round " << round << ", rater " << r << ", item " << j;
                }
        }
    }
}

}  // namespace
