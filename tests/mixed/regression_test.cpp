#include "regression.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "draw_files.hpp"
#include "model_support.hpp"
#include "process.hpp"

using namespace hrm;
using namespace mixed;

namespace {

// X = [1 0; 1 1; 1 2; 1 3] (an intercept and a covariate), with (X'X)^-1
// and its lower Cholesky factor.
struct Design {
    Storage s{kMixedFormat.storage_site};
    Mat<double> x, xt, inv, chol, proj;
    Design() {
        const double xv[8] = {1, 0, 1, 1, 1, 2, 1, 3};
        x = make_mat(s, 4, 2, 0.0);
        xt = make_mat(s, 2, 4, 0.0);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c) {
                x.elem[r * 2 + c] = xv[r * 2 + c];
                xt.elem[c * 4 + r] = xv[r * 2 + c];
            }
        // X'X = [4 6; 6 14], determinant 20.
        inv = make_mat(s, 2, 2, 0.0);
        inv.elem[0] = 0.7;
        inv.elem[1] = -0.3;
        inv.elem[2] = -0.3;
        inv.elem[3] = 0.2;
        chol = make_mat(s, 2, 2, 0.0);
        chol.elem[0] = std::sqrt(0.7);
        chol.elem[2] = -0.3 / std::sqrt(0.7);
        chol.elem[3] = std::sqrt(0.2 - 0.09 / 0.7);
        proj = make_mat(s, 2, 4, 0.0);
        compute_proj(inv, xt, proj);
    }
};

}  // namespace

TEST(MixedRegression, ProjectionIsTheLeastSquaresOperator) {
    Design d;
    const double want[8] = {0.7, 0.4, 0.1, -0.2, -0.3, -0.1, 0.1, 0.3};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(d.proj.elem[i], want[i], 1e-15) << i;
}

TEST(MixedRegression, ZeroShiftsGiveZeroDrawsAndStillConsumeTheStream) {
    Design d;
    RegressionDraw r = make_regression_draw(4, 2);
    const double phi[4] = {0, 0, 0, 0};
    const double psi[4] = {1.2, 0.7, 0.9, 1.6};
    for (unsigned short seed = 0; seed < 10; ++seed) {
        reseed(seed);
        rgamma(1.0);
        rgamma(1.0);
        for (int i = 0; i < 4; ++i)
            rnorm();
        const double after = drand48();
        reseed(seed);
        draw_regression(phi, psi, d.x, d.proj, d.chol, 2, r);
        EXPECT_EQ(r.eta_var, 0.0);
        EXPECT_EQ(r.eta[0], 0.0);
        EXPECT_EQ(r.eta[1], 0.0);
        EXPECT_GT(r.tau_var, 0.0);
        EXPECT_EQ(next_uniform(), after) << "seed " << seed;
    }
}

TEST(MixedRegression, ConstantSpreadsFitTheInterceptExactly) {
    Design d;
    RegressionDraw r = make_regression_draw(4, 2);
    const double phi[4] = {0.1, -0.2, 0.3, 0.05};
    const double psi[4] = {1.3, 1.3, 1.3, 1.3};
    reseed(1);
    draw_regression(phi, psi, d.x, d.proj, d.chol, 2, r);
    EXPECT_NEAR(r.tau_hat[0], 1.3, 1e-14);
    EXPECT_NEAR(r.tau_hat[1], 0.0, 1e-14);
    EXPECT_NEAR(r.rss_psi, 0.0, 1e-26);
    EXPECT_NEAR(r.tau[0], 1.3, 1e-6);
}

TEST(MixedRegression, ResidualVariancesAreScaledChiSquareDraws) {
    for (unsigned short seed = 0; seed < 5; ++seed) {
        reseed(seed);
        const double g1 = rgamma(1.5), g2 = rgamma(1.5);
        reseed(seed);
        double ev = 0.0, tv = 0.0;
        update_covar_var(3, 0.8, 2.5, ev, tv);
        EXPECT_EQ(ev, 0.8 * 3 / (2 * g1));
        EXPECT_EQ(tv, 3 * 2.5 / (2 * g2));
    }
}

TEST(MixedRegression, DrawsFollowThePosteriorOfTheLinearModel) {
    // Shifts with residual sum of squares 0.2 over df = 2, so s^2 = 0.1.
    // Given the variance df s^2 / chi2(df), coefficient i is normal around
    // eta_hat(i) with variance var * (X'X)^-1(i, i); marginally
    // (eta(i) - eta_hat(i)) / sqrt(s^2 (X'X)^-1(i, i)) is t with 2 degrees of
    // freedom, whose quartiles are -+sqrt(2/3). The variance of a t(2) is
    // infinite, so the test uses quartiles: with 20000 draws a sample quartile
    // has a standard error of 0.013 (sqrt(3/16 / 20000) over the density
    // 0.23 at the quartile); the bound 0.07 is five of them. A factor used
    // transposed (C'C instead of CC') moves the quartile of eta(1) to 0.49.
    Design d;
    RegressionDraw r = make_regression_draw(4, 2);
    const double phi[4] = {0.0, 1.0, 1.0, 2.0};
    const double psi[4] = {1.0, 1.0, 1.0, 1.0};
    reseed(7);
    const int n = 20000;
    std::vector<double> t0(n), t1(n);
    for (int i = 0; i < n; ++i) {
        draw_regression(phi, psi, d.x, d.proj, d.chol, 2, r);
        t0[i] = (r.eta[0] - r.eta_hat[0]) / std::sqrt(0.1 * 0.7);
        t1[i] = (r.eta[1] - r.eta_hat[1]) / std::sqrt(0.1 * 0.2);
    }
    EXPECT_NEAR(r.eta_hat[0], 0.1, 1e-14);
    EXPECT_NEAR(r.eta_hat[1], 0.6, 1e-14);
    EXPECT_NEAR(r.rss_phi, 0.2, 1e-14);
    const double q = std::sqrt(2.0 / 3.0);
    for (std::vector<double>* t : {&t0, &t1}) {
        std::sort(t->begin(), t->end());
        EXPECT_NEAR((*t)[n / 4], -q, 0.07);
        EXPECT_NEAR((*t)[3 * n / 4], q, 0.07);
    }
}

TEST(MixedRegression, LinesHoldTheCoefficientsThenTheVariance) {
    ScratchDir dir;
    Storage s(kMixedFormat.storage_site);
    const struct {
        int dcol;
        int fields;
    } cases[] = {{0, 1}, {2, 3}};
    for (const auto& c : cases) {
        Design d;
        Mat<double> x = d.x, proj = d.proj, chol = d.chol;
        if (c.dcol == 0) {
            x = make_mat(s, 4, 0, 0.0);
            proj = make_mat(s, 0, 4, 0.0);
            chol = make_mat(s, 0, 0, 0.0);
        }
        const double phi[4] = {0.5, -0.5, 1.0, 0.0};
        const double psi[4] = {1.0, 2.0, 1.0, 2.0};
        RunFiles files;
        ASSERT_TRUE(open_out(files.eta, (dir.path / "eta").string()));
        ASSERT_TRUE(open_out(files.tau, (dir.path / "tau").string()));
        RegressionDraw r = make_regression_draw(4, c.dcol);
        reseed(2);
        draw_regression(phi, psi, x, proj, chol, 4 - c.dcol, r);
        write_regression(files, r);
        close_out(files.eta);
        close_out(files.tau);
        if (c.dcol == 0) {
            EXPECT_EQ(r.rss_phi, 0.25 + 0.25 + 1.0);  // no coefficients: the plain sum of squares
            EXPECT_EQ(r.rss_psi, 10.0);
        }
        for (const char* name : {"eta", "tau"}) {
            const std::vector<std::string> lines = split_lines(read_file(dir.path / name));
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(split_on(lines[0], ' ').size(), static_cast<std::size_t>(c.fields)) << lines[0];
        }
    }
}
