/*
 * Checks the weight matrix that calc_trans fills, where row i is a bell curve centred at column i
 * plus the shift. The first tests read the raw weights, which are 1 at the centre. The next ones
 * use spreads so small that a row underflows to zeros, and expect each row to sum to 1. The last
 * test calls alt_calc_trans directly and compares it with the raw weights divided by their row
 * sums.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel.hpp"
#include "support.hpp"

using namespace hrm;
using namespace mixed;

namespace {
// Elements lie row by row with stride ncol, which may be larger than the n that was filled.
double at(const Mat<double>& m, int i, int j) { return m.elem[i * m.ncol + j]; }
}  // namespace

TEST(MixedKernel, StandardKernelIsTheUnnormalisedNormalCurve) {
    Storage s(kMixedFormat.storage_site);
    // A 5 x 5 matrix filled for n = 4: the fifth row and column stay untouched.
    Mat<double> t = make_mat(s, 5, 5, -7.0);
    calc_trans(4, 0.0, 1.0, t);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            if (i == 4 || j == 4) {
                EXPECT_EQ(at(t, i, j), -7.0);
                continue;
            }
            const double d = j - i;
            EXPECT_DOUBLE_EQ(at(t, i, j), std::exp(-d * d / 2)) << i << "," << j;
        }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(at(t, i, i), 1.0);
}

TEST(MixedKernel, ShiftMovesTheCentreAndSpreadWidensIt) {
    Storage s(kMixedFormat.storage_site);
    Mat<double> t = make_mat(s, 4, 4, 0.0);
    calc_trans(4, 1.0, 2.0, t);
    // Row 1 is centred at column 2; the weight at distance d is exp(-(d/2)^2/2).
    EXPECT_EQ(at(t, 1, 2), 1.0);
    EXPECT_DOUBLE_EQ(at(t, 1, 0), std::exp(-0.5 * 1.0));
    EXPECT_DOUBLE_EQ(at(t, 1, 3), std::exp(-0.5 * 0.25));
}

TEST(MixedKernel, UnderflowSwitchesTheWholeMatrixToTheNormalisedForm) {
    Storage s(kMixedFormat.storage_site);
    Mat<double> t = make_mat(s, 4, 4, -1.0);
    calc_trans(4, 0.5, 0.01, t);
    // Row 0 is centred at 0.5, so its nearest columns are 0.5 / 0.01 = 50 spreads away and
    // exp(-1250) is zero in a double. The tied columns 0 and 1 then share the row. Row 3 is
    // centred at 3.5 and has only column 3 near it, which takes all the weight.
    const double want[4][4] = {{0.5, 0.5, 0, 0}, {0, 0.5, 0.5, 0}, {0, 0, 0.5, 0.5}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(at(t, i, j), want[i][j]) << i << "," << j;
}

TEST(MixedKernel, OneVanishedRowRebuildsEveryRow) {
    Storage s(kMixedFormat.storage_site);
    Mat<double> t = make_mat(s, 4, 4, 0.0);
    // Row 3 is centred at column 5.5 with spread 0.05: all its weights
    // underflow, while row 0 (centred at 2.5) keeps finite weights. Every
    // row, row 0 included, must come out normalised.
    calc_trans(4, 2.5, 0.05, t);
    for (int i = 0; i < 4; ++i) {
        double sum = 0.0;
        for (int j = 0; j < 4; ++j)
            sum += at(t, i, j);
        EXPECT_NEAR(sum, 1.0, 1e-15) << "row " << i;
    }
    EXPECT_EQ(at(t, 3, 3), 1.0);
    // Columns 2 and 3 are both 10 spreads from 2.5. Their raw weights would be exp(-50), about
    // 2e-22, so 0.5 shows that row 0 was rebuilt too.
    EXPECT_NEAR(at(t, 0, 2), 0.5, 1e-15);
    EXPECT_NEAR(at(t, 0, 3), 0.5, 1e-15);
}

TEST(MixedKernel, NormalisedFormEqualsTheNormalisedCurve) {
    Storage s(kMixedFormat.storage_site);
    const struct {
        int n;
        double phi, psi;
    } cases[] = {{5, 0.3, 0.8}, {3, -1.2, 1.7}, {6, 0.0, 0.4}};
    for (const auto& c : cases) {
        Mat<double> plain = make_mat(s, c.n, c.n, 0.0);
        Mat<double> safe = make_mat(s, c.n, c.n, 0.0);
        calc_trans(c.n, c.phi, c.psi, plain);
        alt_calc_trans(c.n, c.phi, c.psi, safe);
        for (int i = 0; i < c.n; ++i) {
            double sum = 0.0;
            for (int j = 0; j < c.n; ++j)
                sum += at(plain, i, j);
            for (int j = 0; j < c.n; ++j)
                EXPECT_NEAR(at(safe, i, j), at(plain, i, j) / sum, 1e-14) << c.n << " " << i << "," << j;
        }
    }
}
