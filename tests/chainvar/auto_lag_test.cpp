// chainvar --auto-lag: on AR(1) chains with exactly known variance of the
// mean, the lag chosen from the estimated autocorrelation time leaves the
// variance estimate within 10% of the truth on average over seeds; and the
// program tells the lag on standard error, warns when the chains are short
// for it, and otherwise writes exactly what a run with that lag writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "auto_lag.hpp"
#include "covariance.hpp"
#include "process.hpp"

namespace fs = std::filesystem;

namespace {

// G independent stationary AR(1) chains (unit innovations), each with its
// sample mean, in the draw-major layout of Chains.
Chains ar1_chains(int g, int n, double rho, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> z;
    Chains c;
    c.ngrid = g;
    c.ndraw = n;
    c.draws.reset(new double[static_cast<std::size_t>(g) * static_cast<std::size_t>(n)]);
    c.means.reset(new double[static_cast<std::size_t>(g)]);
    for (int i = 0; i < g; ++i) {
        double x = z(gen) / std::sqrt(1.0 - rho * rho);
        double sum = 0.0;
        for (int s = 0; s < n; ++s) {
            if (s > 0)
                x = rho * x + z(gen);
            c.draw(i, s) = x;
            sum += x;
        }
        c.means[i] = sum / n;
    }
    return c;
}

// The exact variance of the mean of n draws of that chain.
double exact_mean_variance(int n, double rho) {
    double acc = n;
    double rk = 1.0;
    for (int k = 1; k < n; ++k) {
        rk *= rho;
        acc += 2.0 * (n - k) * rk;
    }
    return acc / (1.0 - rho * rho) / (static_cast<double>(n) * n);
}

// 100 seeds a correlation: the mean ratio's own noise is then about 1.5% at
// rho 0.95 (the bias there, some 7%, comes from the Bartlett taper and from
// centring on the sample mean).
class AutoLagAr1 : public ::testing::TestWithParam<double> {};

TEST_P(AutoLagAr1, EstimatedVarianceWithinTenPercentOnAverage) {
    const double rho = GetParam();
    const int n = 20000;
    const int seeds = 100;
    double ratio = 0.0;
    for (int s = 0; s < seeds; ++s) {
        Chains c = ar1_chains(2, n, rho, 500 + static_cast<unsigned>(s));
        const AutoLag a = choose_lag(c);
        centre_draws(c);
        LagMatrices gamma = make_lag_matrices(2, a.lag);
        for (long l = 0; l <= a.lag; ++l)
            lag_matrix(c, l, gamma.lag(l));
        const double v = weighted_variance(long_run_covariance(gamma, n), quadrature_weights(grid_points(2)));
        ratio += v / (2.0 * exact_mean_variance(n, rho));  // q = (1, 1)
    }
    EXPECT_NEAR(ratio / seeds, 1.0, 0.10) << "rho " << rho;
}

INSTANTIATE_TEST_SUITE_P(Rho, AutoLagAr1, ::testing::Values(0.5, 0.8, 0.95));

TEST(AutoLag, LagIsTenTimesTheLargestTime) {
    Chains c = ar1_chains(3, 5000, 0.0, 1);
    // Make grid point 2 strongly correlated: its time dominates.
    for (int s = 1; s < c.ndraw; ++s)
        c.draw(2, s) = 0.9 * c.draw(2, s - 1) + c.draw(2, s);
    const AutoLag a = choose_lag(c);
    EXPECT_EQ(a.chain, 2);
    EXPECT_EQ(a.lag, static_cast<long>(std::ceil(10.0 * a.tau_max)));
    EXPECT_GT(a.tau_max, 15.0);
    EXPECT_LT(a.tau_max, 25.0);
}

std::string uhat_text(const Chains& c) {
    std::string s = std::to_string(c.ngrid) + " " + std::to_string(c.ndraw) + "\n";
    char buf[32];
    for (int i = 0; i < c.ngrid; ++i) {
        double sum = 0.0;
        for (int t = 0; t < c.ndraw; ++t) {
            std::snprintf(buf, sizeof buf, "%.6g ", c.draw(i, t));
            s += buf;
            sum += std::stod(buf);
        }
        std::snprintf(buf, sizeof buf, "%.17g\n", sum / c.ndraw);
        s += buf;
    }
    return s;
}

RunResult chainvar(const fs::path& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv{CHAINVAR_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(dir, argv);
}

TEST(AutoLagRun, WritesWhatTheChosenLagWritesAndTellsIt) {
    ScratchDir tmp;
    fs::create_directory(tmp.path / "output");
    write_file(tmp.path / "output/uhat.out", uhat_text(ar1_chains(3, 2000, 0.6, 7)));
    const RunResult a = chainvar(tmp.path, {"--auto-lag"});
    ASSERT_EQ(a.status, 0) << a.err;
    // "chainvar: lag L chosen (largest autocorrelation time T)"
    long lag = -1;
    char tau[32] = {0};
    ASSERT_EQ(std::sscanf(a.err.c_str(), "chainvar: lag %ld chosen (largest autocorrelation time %31[^)])", &lag, tau),
              2)
        << a.err;
    EXPECT_EQ(a.err, "chainvar: lag " + std::to_string(lag) + " chosen (largest autocorrelation time " + tau + ")\n");
    EXPECT_GT(lag, 20);  // tau of rho 0.6 is 4
    EXPECT_LT(lag, 200);
    const std::vector<std::string> auto_log = split_lines(read_file(tmp.path / "output/logvar.out"));
    const RunResult b = chainvar(tmp.path, {std::to_string(lag)});
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(a.out, b.out);
    const std::vector<std::string> given_log = split_lines(read_file(tmp.path / "output/logvar.out"));
    ASSERT_EQ(auto_log.size(), static_cast<std::size_t>(lag) + 4);  // grid and lag 0, lags 1..L, 3 result lines
    ASSERT_EQ(auto_log.size(), given_log.size());
    for (std::size_t i = 0; i + 1 < auto_log.size(); ++i)  // all but the run time
        EXPECT_EQ(auto_log[i], given_log[i]);
}

TEST(AutoLagRun, WarnsWhenTheChainsAreShortForTheLagAndRefusesALag) {
    ScratchDir tmp;
    fs::create_directory(tmp.path / "output");
    write_file(tmp.path / "output/uhat.out", uhat_text(ar1_chains(2, 300, 0.9, 3)));
    RunResult r = chainvar(tmp.path, {"--auto-lag"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> err = split_lines(r.err);
    ASSERT_EQ(err.size(), 2u) << r.err;
    EXPECT_EQ(err[1].rfind("chainvar: warning: lag ", 0), 0u) << err[1];
    EXPECT_NE(err[1].find(" exceeds N/10 = 30: the chains are too short for a reliable error"), std::string::npos);

    r = chainvar(tmp.path, {"--auto-lag", "20"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "chainvar: --auto-lag chooses the lag: \"20\" is not expected after it\n");
}

}  // namespace
