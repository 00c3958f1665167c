#include <gtest/gtest.h>

#include <cmath>

#include "rating_kernel.hpp"
#include "records.hpp"

using namespace hrm;
using namespace ratermode;

namespace {

struct Kernel {
    Storage storage{AssertSite{"test", 0, 0}};
    Mat<double> m;
    explicit Kernel(int K) { m.Mat2(storage, K, K); }
    double at(int i, int j) const { return m.elem[i * m.ncol + j]; }
    double row_sum(int i, int ncols) const {
        double s = 0.0;
        for (int j = 0; j < ncols; ++j)
            s += at(i, j);
        return s;
    }
};

TEST(RatermodeKernel, StartingParametersGiveTheGaussianKernelAroundTheIdealRating) {
    Kernel t(5);
    calc_trans(5, 0.0, 1.0, 0.0, 1.0, t.m);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(t.at(i, j), std::exp(-((j - i) * (j - i) * 0.5))) << i << "," << j;
            EXPECT_EQ(t.at(i, j), t.at(j, i));
        }
    EXPECT_EQ(t.at(3, 3), 1.0);
}

TEST(RatermodeKernel, ShiftsAddAndSpreadsMultiply) {
    // Rater shift 0.25 plus mode shift 0.75 puts the peak of row 0 on column 1;
    // spread 0.5 times factor 2 is spread 1.
    Kernel t(4), ref(4);
    calc_trans(4, 0.25, 0.5, 0.75, 2.0, t.m);
    calc_trans(4, 1.0, 1.0, 0.0, 1.0, ref.m);
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(t.at(0, j), ref.at(0, j), 1e-15);
    EXPECT_EQ(t.at(0, 1), 1.0);
    EXPECT_GT(t.at(0, 1), t.at(0, 0));
    EXPECT_GT(t.at(0, 1), t.at(0, 2));
}

TEST(RatermodeKernel, NarrowKernelFallsBackToNormalisedRows) {
    // Spread 0.01, total shift 0.5: every exponent is at most -1250, every row
    // underflows, and the fallback splits each row between columns i and i+1.
    Kernel t(4);
    calc_trans(4, 0.3, 0.1, 0.2, 0.1, t.m);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(t.at(i, j), (j == i || j == i + 1) ? 0.5 : 0.0, 1e-12) << i << "," << j;
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(t.at(3, j), j == 3 ? 1.0 : 0.0, 1e-12);
}

TEST(RatermodeKernel, OneUnderflowingRowRewritesEveryRow) {
    // Shift 40: row 4 lies 40 to 44 spreads away and underflows, row 0 (36 to
    // 40 away) does not; the fallback still normalises row 0 too.
    Kernel t(5);
    calc_trans(5, 40.0, 1.0, 0.0, 1.0, t.m);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(t.row_sum(i, 5), 1.0, 1e-12) << "row " << i;
    const double t04 = std::exp(-((4 - 40.0) * (4 - 40.0) * 0.5));
    EXPECT_GT(t04, 0.0);  // row 0 alone would not have needed the fallback
    EXPECT_NEAR(t.at(0, 4), 1.0, 1e-12);
}

TEST(RatermodeKernel, BothPathsGiveTheSameProbabilitiesOverAnItemsCategories) {
    const double cases[][4] = {{0.0, 1.0, 0.0, 1.0}, {0.4, 0.7, -0.2, 1.3}, {-1.1, 1.6, 0.3, 0.8}};
    for (const auto& c : cases) {
        Kernel a(5), b(5);
        calc_trans(5, c[0], c[1], c[2], c[3], a.m);
        alt_calc_trans(5, c[0], c[1], c[2], c[3], b.m);
        for (int ncat = 2; ncat <= 5; ++ncat)
            for (int i = 0; i < ncat; ++i)
                for (int j = 0; j < ncat; ++j)
                    EXPECT_NEAR(a.at(i, j) / a.row_sum(i, ncat), b.at(i, j) / b.row_sum(i, ncat), 1e-13);
    }
}

TEST(RatermodeKernel, RatingProbabilityNormalisesOverTheItemsColumnsOnly) {
    Kernel t(5);
    calc_trans(5, 0.2, 0.9, 0.0, 1.0, t.m);
    double cum[5];
    const double p = rating_prob(t.m, 1, 2, 3, cum);
    EXPECT_EQ(p, t.at(1, 2) / ((t.at(1, 0) + t.at(1, 1)) + t.at(1, 2)));
    double total = 0.0;
    for (int x = 0; x < 3; ++x)
        total += rating_prob(t.m, 1, x, 3, cum);
    EXPECT_NEAR(total, 1.0, 1e-15);
}

}  // namespace
