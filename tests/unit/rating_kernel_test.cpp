#include "rating_kernel.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "model_support.hpp"

using namespace hrm;

namespace {

struct Kernel {
    Storage storage{AssertSite{"test", 0, 0}};
    Mat<double> m;
    explicit Kernel(int K, double fill = 0.0) { m = make_mat(storage, K, K, fill); }
    double at(int i, int j) const { return m.elem[i * m.ncol + j]; }
    double row_sum(int i, int ncols) const {
        double s = 0.0;
        for (int j = 0; j < ncols; ++j)
            s += at(i, j);
        return s;
    }
};

TEST(RatingKernel, StartingParametersGiveTheUnnormalisedNormalCurveAndTouchOnlyKColumns) {
    // A 5 x 5 matrix filled for K = 4: the fifth row and column stay untouched.
    Kernel t(5, -7.0);
    calc_trans(4, 0.0, 1.0, kNoMode, t.m);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            if (i == 4 || j == 4) {
                EXPECT_EQ(t.at(i, j), -7.0);
                continue;
            }
            EXPECT_EQ(t.at(i, j), std::exp(-((j - i) * (j - i) * 0.5))) << i << "," << j;
            EXPECT_EQ(t.at(i, j), t.at(j, i));
        }
}

TEST(RatingKernel, ShiftsAddAndSpreadsMultiply) {
    // Rater shift 0.25 plus mode shift 0.75 puts the peak of row 0 on column 1;
    // spread 0.5 times factor 2 is spread 1.
    Kernel t(4), ref(4);
    calc_trans(4, 0.25, 0.5, {0.75, 2.0}, t.m);
    calc_trans(4, 1.0, 1.0, kNoMode, ref.m);
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(t.at(0, j), ref.at(0, j), 1e-15);
    EXPECT_EQ(t.at(0, 1), 1.0);
    // Spread 2 without a mode: the weight at distance d is exp(-(d/2)^2/2).
    Kernel w(4);
    calc_trans(4, 1.0, 2.0, kNoMode, w.m);
    EXPECT_EQ(w.at(1, 2), 1.0);
    EXPECT_DOUBLE_EQ(w.at(1, 0), std::exp(-0.5 * 1.0));
    EXPECT_DOUBLE_EQ(w.at(1, 3), std::exp(-0.5 * 0.25));
}

TEST(RatingKernel, UnderflowRewritesEveryRowInTheNormalisedForm) {
    // Spread 0.01, total shift 0.5: every row underflows, and the fallback
    // splits each row between columns i and i+1.
    Kernel t(4, -1.0);
    calc_trans(4, 0.3, 0.1, {0.2, 0.1}, t.m);
    const double want[4][4] = {{0.5, 0.5, 0, 0}, {0, 0.5, 0.5, 0}, {0, 0, 0.5, 0.5}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(t.at(i, j), want[i][j], 1e-12) << i << "," << j;

    // Shift 40: row 4 lies 40 to 44 spreads away and underflows, row 0 (36
    // to 40 away) does not; the fallback still normalises row 0 too.
    Kernel u(5);
    calc_trans(5, 40.0, 1.0, kNoMode, u.m);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(u.row_sum(i, 5), 1.0, 1e-12) << "row " << i;
    EXPECT_GT(std::exp(-((4 - 40.0) * (4 - 40.0) * 0.5)), 0.0);  // row 0 alone would not have needed it
    EXPECT_NEAR(u.at(0, 4), 1.0, 1e-12);
}

TEST(RatingKernel, BothFormsGiveTheSameProbabilitiesOverAnItemsCategories) {
    const double cases[][4] = {{0.0, 1.0, 0.0, 1.0}, {0.4, 0.7, -0.2, 1.3}, {-1.1, 1.6, 0.3, 0.8}, {0.3, 0.8, 0, 1}};
    for (const auto& c : cases) {
        Kernel a(5), b(5);
        calc_trans(5, c[0], c[1], {c[2], c[3]}, a.m);
        alt_calc_trans(5, c[0], c[1], {c[2], c[3]}, b.m);
        for (int ncat = 2; ncat <= 5; ++ncat)
            for (int i = 0; i < ncat; ++i)
                for (int j = 0; j < ncat; ++j)
                    EXPECT_NEAR(a.at(i, j) / a.row_sum(i, ncat), b.at(i, j) / b.row_sum(i, ncat), 1e-13);
    }
}

TEST(RatingKernel, CopyTakesTheKernelsRowsAndColumns) {
    Kernel from(4), to(5, -1.0);
    calc_trans(4, 0.2, 0.9, {0.1, 1.1}, from.m);
    copy_kernel(4, from.m, to.m);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(to.at(i, j), i < 4 && j < 4 ? from.at(i, j) : -1.0);
}

}  // namespace
