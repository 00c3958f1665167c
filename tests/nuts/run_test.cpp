#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "estimators.hpp"
#include "process.hpp"
#include "truth_files.hpp"

using namespace run_test;

namespace {

std::size_t count_lines(const std::string& text) { return split_lines(text).size(); }

}  // namespace

// Both estimators: every sweep, warm-up included, writes one line to each
// draw file (the items' steps one a item) and to nuts.out; run.json names
// the sampler, its warm-up as the adaptation sweeps and the divergences;
// the warm-up line heads the log and standard output.
TEST(NutsRun, EverySweepWritesEachFileAndTheRecord) {
    for (const Estimator* est : kEstimators) {
        SCOPED_TRACE(est->name);
        ExampleRun ex(*est);
        const RunResult r = ex.run({"--sampler", "nuts", "--warmup", "40", "--out", "n", "--quiet"}, 60);
        ASSERT_EQ(r.status, 0) << r.err;
        for (std::size_t f = 0; f < est->draw_files.size(); ++f)
            EXPECT_EQ(count_lines(ex.file("n", est->draw_files[f])), 60u * est->lines_per_sweep[f])
                << est->draw_files[f];
        const std::vector<std::string> nuts = split_lines(ex.file("n", "nuts.out"));
        ASSERT_EQ(nuts.size(), 60u);
        for (const std::string& line : nuts)
            ASSERT_EQ(split_on(line, ' ').size(), 6u) << line;
        const std::string json = ex.file("n", "run.json");
        EXPECT_NE(json.find("\"adaptation_sweeps\": 40,\n  \"sampler\": \"nuts\",\n  \"divergences\": "),
                  std::string::npos)
            << json;
        const std::string warmup = "No-U-Turn sampler: sweeps before 40 are warm-up";
        EXPECT_NE(r.out.find(warmup), std::string::npos);
        EXPECT_NE(ex.file("n", "log.out").find(warmup), std::string::npos);
    }
}

// The draws do not depend on the threads: the gradient's examinee terms
// are summed in one order on any number of them. A rerun gives the same
// bytes too.
TEST(NutsRun, SameBytesOnAnyThreadsAndRerun) {
    for (const Estimator* est : kEstimators) {
        SCOPED_TRACE(est->name);
        ExampleRun ex(*est);
        std::vector<std::string> files(est->draw_files.begin(), est->draw_files.end());
        files.push_back("nuts.out");
        const std::vector<std::string> options = {"--sampler", "nuts", "--warmup", "30", "--quiet", "--out"};
        auto with = [&](std::vector<std::string> more) {
            std::vector<std::string> o = options;
            o.insert(o.end(), more.begin(), more.end());
            return o;
        };
        ASSERT_EQ(ex.run(with({"t1"}), 45).status, 0);
        ASSERT_EQ(ex.run(with({"again"}), 45).status, 0);
        ASSERT_EQ(ex.run(with({"t3", "--threads", "3"}), 45).status, 0);
        for (const std::string& f : files) {
            EXPECT_EQ(ex.file("t1", f), ex.file("t3", f)) << f;
            EXPECT_EQ(ex.file("t1", f), ex.file("again", f)) << f;
        }
        EXPECT_EQ(run_record_draws(ex.file("t1", "run.json")), run_record_draws(ex.file("t3", "run.json")));
    }
}

// A short deterministic run on a set simulated from the model (the design
// of the default sampler's recovery test): the posterior means land near
// the truth within the tolerances that test sets for the default sampler
// (twice the largest error of its posterior means on four such sets), and
// near the default sampler's own means on the same set. A wrong transform,
// Jacobian or prior moves them by the size of the values themselves.
TEST(NutsRun, ShortRunLandsNearTheTruthAndTheDefaultSampler) {
    ScratchDir dir;
    const RunResult sim = run_program(dir.path, {GRADEX_SIM_BIN, "rater", "--out", ".", "--examinees", "500",
                                                 "--items", "4", "--categories", "5", "--raters", "10",
                                                 "--raters-per-answer", "4", "--modes", "2", "--seed", "1"});
    ASSERT_EQ(sim.status, 0) << sim.err;
    const std::vector<std::string> positional = {"data.txt", "500", "4", "5", "5", "5", "5", "10", "2"};
    auto run = [&](std::vector<std::string> options, int nsim) {
        std::vector<std::string> argv{GRADEX_BIN};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), positional.begin(), positional.end());
        argv.push_back(std::to_string(nsim));
        const RunResult r = run_program(dir.path, argv);
        ASSERT_EQ(r.status, 0) << r.err;
    };
    run({"--sampler", "nuts", "--warmup", "150", "--out", "nuts", "--quiet"}, 450);
    run({"--out", "default", "--quiet"}, 1000);
    const auto truth = truth_by_key(read_truth(dir.path / "truth.txt"));
    auto means = [&](const char* folder, const char* file, std::size_t burn) {
        return column_means(read_file(dir.path / folder / file), burn);
    };
    const auto raters = means("nuts", "mu_sig_rater.out", 150), raters_default = means("default", "mu_sig_rater.out", 300);
    const auto beta = means("nuts", "beta.out", 150), beta_default = means("default", "beta.out", 300);
    const auto modes = means("nuts", "mode.out", 150), modes_default = means("default", "mode.out", 300);
    ASSERT_EQ(raters.size(), 22u);
    ASSERT_EQ(beta.size(), 4u);
    ASSERT_EQ(modes.size(), 4u);
    for (int k = 0; k < 10; ++k) {
        const std::string id = std::to_string(k);
        const std::size_t phi = 2 + 2 * k, psi = 3 + 2 * k;
        EXPECT_NEAR(raters[phi], truth.at("phi " + id), 0.25) << "rater shift " << k;
        EXPECT_NEAR(std::log(raters[psi]), std::log(truth.at("psi " + id)), 0.25) << "rater spread " << k;
        EXPECT_NEAR(raters[phi], raters_default[phi], 0.25) << "rater shift " << k;
        EXPECT_NEAR(std::log(raters[psi]), std::log(raters_default[psi]), 0.25) << "rater spread " << k;
    }
    for (int q = 0; q < 4; ++q) {
        EXPECT_NEAR(beta[q], truth.at("beta " + std::to_string(q)), 0.35) << "item location " << q;
        EXPECT_NEAR(beta[q], beta_default[q], 0.35) << "item location " << q;
    }
    for (int m = 1; m <= 2; ++m) {
        const std::size_t shift = 2 * (m - 1), spread = 2 * m - 1;
        EXPECT_NEAR(modes[shift], truth.at("mode_shift " + std::to_string(m)), 0.25) << "mode shift " << m;
        EXPECT_NEAR(std::log(modes[spread]), std::log(truth.at("mode_spread " + std::to_string(m))), 0.15)
            << "mode spread " << m;
        EXPECT_NEAR(modes[shift], modes_default[shift], 0.25) << "mode shift " << m;
    }
}
