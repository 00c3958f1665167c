#include <gtest/gtest.h>

#include <cmath>

#include "process.hpp"
#include "truth_files.hpp"

namespace {

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i] / a.size();
        mb += b[i] / b.size();
    }
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

// A set simulated from the model (500 examinees, 4 items of 5 categories,
// 10 raters, 4 raters per answer, 2 modes), 1000 sweeps, the first 300
// dropped. The run is deterministic, so the test cannot flake; the
// tolerances are about twice the largest error of the posterior means seen
// on four simulated sets of this design (seeds 1 to 4: rater shifts 0.11,
// log rater spreads 0.12, item locations 0.16, mode shifts 0.11, log mode
// spreads 0.04), which is the size of the posterior spread plus the chain's
// slow drift along weakly identified directions. A faulty step moves the
// means by the size of the true values themselves (rater shifts about 0.3,
// locations up to 1.5, log spreads about 0.2 to 0.4), or leaves them at
// their starting values, which the rater shift correlation catches.
TEST(RatermodeRecovery, PosteriorMeansLandNearTheSimulatedTruth) {
    ScratchDir dir;
    const RunResult sim = run_program(dir.path, {GRADEX_SIM_BIN, "rater", "--out", ".", "--examinees", "500",
                                                 "--items", "4", "--categories", "5", "--raters", "10",
                                                 "--raters-per-answer", "4", "--modes", "2", "--seed", "1"});
    ASSERT_EQ(sim.status, 0) << sim.err;
    std::filesystem::create_directory(dir.path / "outputr");
    const RunResult run =
        run_program(dir.path, {GRADEX_BIN, "data.txt", "500", "4", "5", "5", "5", "5", "10", "2", "1000"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto truth = truth_by_key(read_truth(dir.path / "truth.txt"));
    const std::size_t burn = 300;

    const auto raters = column_means(read_file(dir.path / "outputr" / "mu_sig_rater.out"), burn);
    ASSERT_EQ(raters.size(), 22u);
    std::vector<double> phi, phi_true;
    for (int k = 0; k < 10; ++k) {
        const std::string id = std::to_string(k);
        phi.push_back(raters[2 + 2 * k]);
        phi_true.push_back(truth.at("phi " + id));
        EXPECT_NEAR(raters[2 + 2 * k], truth.at("phi " + id), 0.25) << "rater shift " << k;
        EXPECT_NEAR(std::log(raters[3 + 2 * k]), std::log(truth.at("psi " + id)), 0.25) << "rater spread " << k;
    }
    EXPECT_GT(correlation(phi, phi_true), 0.95);

    const auto beta = column_means(read_file(dir.path / "outputr" / "beta.out"), burn);
    ASSERT_EQ(beta.size(), 4u);
    for (int q = 0; q < 4; ++q)
        EXPECT_NEAR(beta[q], truth.at("beta " + std::to_string(q)), 0.35) << "item location " << q;

    const auto modes = column_means(read_file(dir.path / "outputr" / "mode.out"), burn);
    ASSERT_EQ(modes.size(), 4u);
    for (int m = 1; m <= 2; ++m) {
        EXPECT_NEAR(modes[2 * (m - 1)], truth.at("mode_shift " + std::to_string(m)), 0.25) << "mode shift " << m;
        EXPECT_NEAR(std::log(modes[2 * m - 1]), std::log(truth.at("mode_spread " + std::to_string(m))), 0.15)
            << "mode spread " << m;
    }
}

}  // namespace
