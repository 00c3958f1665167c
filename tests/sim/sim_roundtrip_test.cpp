// Every set gradex-sim writes is accepted by the estimator it is for: the
// printed command runs a few sweeps inside the set's folder and succeeds,
// also on edge settings (two-category items, many missing scores, one mode,
// no multiple-choice items, many missing answers, no covariates).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "sim_files.hpp"

namespace fs = std::filesystem;

namespace {

// Runs the estimator command the simulator wrote in folder, with the
// estimator found at bin, and checks that it ran all three sweeps.
void run_estimator(const fs::path& folder, const std::string& bin, const char* draws) {
    std::istringstream words(read_file(folder / "command.txt"));
    std::vector<std::string> argv;
    std::string w;
    while (words >> w)
        argv.push_back(w);
    ASSERT_FALSE(argv.empty());
    argv[0] = bin;
    fs::create_directory(folder / draws);
    const RunResult r = run_program(folder, argv);
    EXPECT_EQ(r.status, 0) << r.err;
    // Small sets may leave a mode or an item's highest category unused,
    // which the estimators warn about; nothing else reaches standard error.
    for (const std::string& line : split_lines(r.err))
        EXPECT_NE(line.find(": warning: "), std::string::npos) << line;
    EXPECT_EQ(split_lines(read_file(folder / draws / "beta.out")).size(), 3u) << "one line per sweep";
}

void round_trips(const char* kind, const std::vector<std::vector<std::string>>& settings, const std::string& bin,
                 const char* draws) {
    for (const std::vector<std::string>& extra : settings) {
        std::string label = kind;
        for (const std::string& s : extra)
            label += " " + s;
        SCOPED_TRACE(label);
        ScratchDir dir;
        std::vector<std::string> args{kind, "--out", "set", "--sweeps", "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult sim = run_sim(dir.path, args);
        ASSERT_EQ(sim.status, 0) << sim.err;
        run_estimator(dir.path / "set", bin, draws);
    }
}

}  // namespace

#ifdef GRADEX_BIN
TEST(SimRoundtrip, rater_sets_run_in_gradex) {
    round_trips("rater",
                {{},
                 {"--categories", "2"},
                 {"--raters", "30", "--raters-per-answer", "1"},
                 {"--modes", "1"},
                 {"--raters", "8", "--raters-per-answer", "8", "--categories", "2,9,3"},
                 {"--examinees", "3", "--items", "1", "--modes", "6"},
                 {"--modes", "50", "--raters", "12", "--raters-per-answer", "1", "--examinees", "100"}},
                GRADEX_BIN, "outputr");
}
#endif

#ifdef GRADEX_MC_BIN
TEST(SimRoundtrip, mixed_sets_run_in_gradex_mc) {
    round_trips("mixed",
                {{},
                 {"--mc-items", "0"},
                 {"--mc-missing", "0.9"},
                 {"--mc-missing", "1", "--mc-items", "2"},
                 {"--covariates", "0", "--raters", "2"},
                 {"--categories", "2", "--raters", "20", "--raters-per-answer", "1"},
                 {"--covariates", "8", "--raters", "10", "--examinees", "4", "--items", "1"}},
                GRADEX_MC_BIN, "linout");
}
#endif
