// gradex-mc on sets simulated by gradex-sim: the program runs the command
// the simulator prints, and its chains find the parameters the set was
// drawn from.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "run_support.hpp"
#include "truth_files.hpp"

using namespace mixed_test;

namespace {

// Simulates a mixed-format set into dir and returns the estimator's
// arguments from command.txt (without the program name), with nsim replaced.
std::vector<std::string> simulate(const fs::path& dir, const std::vector<std::string>& options,
                                  const std::string& nsim) {
    std::vector<std::string> argv{GRADEX_SIM_BIN, "mixed", "--out", dir.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    const RunResult sim = run_program(dir, argv);
    EXPECT_EQ(sim.status, 0) << sim.err;
    std::vector<std::string> words = split_on(split_lines(read_file(dir / "command.txt")).at(0), ' ');
    EXPECT_EQ(words.at(0), "gradex-mc");
    words.erase(words.begin());
    words.back() = nsim;
    fs::create_directories(dir / "linout");
    return words;
}

std::vector<std::vector<double>> read_matrix(const fs::path& p) {
    std::vector<std::vector<double>> m;
    for (const std::string& line : split_lines(read_file(p))) {
        std::istringstream in(line);
        std::vector<double> row;
        for (double v; in >> v;)
            row.push_back(v);
        if (!row.empty())
            m.push_back(row);
    }
    return m;
}

// (X'X)^-1 X' y from the set's own design files.
std::vector<double> least_squares(const fs::path& dir, const std::vector<double>& y) {
    const auto x = read_matrix(dir / "s1designfull.txt");
    const auto inv = read_matrix(dir / "s1dXTXI.txt");
    std::vector<double> b(inv.size(), 0.0);
    for (std::size_t i = 0; i < inv.size(); ++i)
        for (std::size_t r = 0; r < x.size(); ++r)
            for (std::size_t k = 0; k < inv.size(); ++k)
                b[i] += inv[i][k] * x[r][k] * y[r];
    return b;
}

}  // namespace

TEST(MixedSimulatedSet, ChainsFindTheParametersTheSetWasDrawnFrom) {
    // 600 examinees, rated items of 3, 4 and 5 categories (so that kernel
    // rows are normalised over fewer columns than the kernel has), 12
    // multiple-choice items, 5 raters with 3 ratings per answer, an
    // intercept and one covariate. 600 sweeps, the first 150 discarded.
    ScratchDir dir;
    const auto args = simulate(dir.path,
                               {"--examinees", "600", "--items", "3", "--categories", "3,4,5", "--mc-items", "12",
                                "--raters", "5", "--raters-per-answer", "3", "--covariates", "1", "--seed", "3"},
                               "600");
    const RunResult r = run_mc(dir.path, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // the simulator's design files agree with each other
    const auto truth = truth_by_key(read_truth(dir.path / "truth.txt"));
    const std::size_t burn = 150;
    const int nquest = 3, nitem = 15, nrater = 5;

    const std::vector<double> mu = column_means(out_file(dir.path, "mu_sig.out"), burn);
    ASSERT_EQ(mu.size(), static_cast<std::size_t>(2 + 2 * nrater));
    // The population variance is measured through 15 items per examinee;
    // over simulated sets of this size its posterior standard deviation is
    // about 0.15, so 0.5 is more than three of them.
    EXPECT_NEAR(mu[0], truth.at("pop_var"), 0.5);
    EXPECT_EQ(mu[1], 0.0);

    // The common level of the shifts trades against the rated items'
    // locations (moving every ideal rating down and every rater up fits
    // nearly as well), and the chain wanders along that ridge: over six
    // simulated sets the level was off by up to 0.36. What the ratings do
    // fix is each rater's shift relative to the others and the spreads:
    // their long-run posterior standard deviations are up to 0.13 here, and
    // over six sets the largest error of either was 0.154; 0.3 is more
    // than two standard deviations beyond that.
    std::vector<double> phi(nrater), psi(nrater), true_phi(nrater), true_psi(nrater);
    double level = 0.0, true_level = 0.0;
    for (int k = 0; k < nrater; ++k) {
        phi[k] = mu[2 + 2 * k];
        psi[k] = mu[3 + 2 * k];
        true_phi[k] = truth.at("phi " + std::to_string(k));
        true_psi[k] = truth.at("psi " + std::to_string(k));
        level += phi[k] / nrater;
        true_level += true_phi[k] / nrater;
    }
    for (int k = 0; k < nrater; ++k) {
        EXPECT_NEAR(phi[k] - level, true_phi[k] - true_level, 0.3) << "rater " << k;
        EXPECT_NEAR(psi[k], true_psi[k], 0.3) << "rater " << k;
    }

    // Multiple-choice locations, within five posterior standard deviations
    // (estimated from the chain itself, which correlated draws make a little
    // too small) plus 0.1.
    std::vector<double> sd;
    const std::vector<double> beta = column_means(out_file(dir.path, "beta.out"), burn, &sd);
    ASSERT_EQ(beta.size(), static_cast<std::size_t>(nitem));
    for (int i = nquest; i < nitem; ++i)
        EXPECT_NEAR(beta[i], truth.at("beta " + std::to_string(i)), 5 * sd[i] + 0.1) << "item " << i;

    // The regressions: the slope of the shifts (the intercept takes the
    // level above) and both coefficients of the spreads, against the least
    // squares fit of the true values. They are linear in the rater means,
    // so their errors are weighted sums of the errors above; over six sets
    // they stayed within 0.09, and 0.2 bounds them.
    const std::vector<double> eta = column_means(out_file(dir.path, "eta.out"), burn);
    const std::vector<double> tau = column_means(out_file(dir.path, "tau.out"), burn);
    ASSERT_EQ(eta.size(), 3u);
    ASSERT_EQ(tau.size(), 3u);
    const std::vector<double> eta_fit = least_squares(dir.path, true_phi);
    const std::vector<double> tau_fit = least_squares(dir.path, true_psi);
    EXPECT_NEAR(eta[1], eta_fit[1], 0.2);
    EXPECT_NEAR(tau[0], tau_fit[0], 0.2);
    EXPECT_NEAR(tau[1], tau_fit[1], 0.2);
}

TEST(MixedSimulatedSet, AllFiveMonitoredExamineesWhenTheSetIsLargeEnough) {
    ScratchDir dir;
    const auto args = simulate(dir.path,
                               {"--examinees", "3797", "--items", "1", "--categories", "3", "--mc-items", "2",
                                "--raters", "3", "--raters-per-answer", "1", "--covariates", "1"},
                               "2");
    const RunResult r = run_mc(dir.path, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = split_lines(out_file(dir.path, "theta.out"));
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& l : lines)
        EXPECT_EQ(split_on(l, ' ').size(), 5u) << l;

    // One examinee fewer: position 3796 is left out, the other four stay in order.
    ScratchDir small;
    const auto fewer = simulate(small.path,
                                {"--examinees", "3796", "--items", "1", "--categories", "3", "--mc-items", "2",
                                 "--raters", "3", "--raters-per-answer", "1", "--covariates", "1"},
                                "2");
    ASSERT_EQ(run_mc(small.path, fewer).status, 0);
    for (const auto& l : split_lines(out_file(small.path, "theta.out")))
        EXPECT_EQ(split_on(l, ' ').size(), 4u) << l;
}
