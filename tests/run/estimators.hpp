// Both estimators on their bundled example sets, in scratch folders: the
// run options must behave the same in each.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "process.hpp"

namespace run_test {

namespace fs = std::filesystem;

struct Estimator {
    const char* name;
    const char* bin;
    const char* example;                  // folder under examples/
    std::vector<const char*> inputs;      // files the example set consists of
    const char* folder;                   // default output folder
    std::vector<const char*> draw_files;  // every file of the folder but the log
    std::vector<int> lines_per_sweep;     // lines each draw file gains in a sweep
    int nresp;
    std::vector<std::string> (*args)(int nsim);  // positional arguments
};

inline std::vector<std::string> rater_args(int nsim) {
    return {"data.txt", "450", "4", "4", "5", "5", "3", "10", "2", std::to_string(nsim)};
}
inline std::vector<std::string> mixed_args(int nsim) {
    return {"cr.txt", "300", "2", "4", "5", "6", "8", "6", "2", std::to_string(nsim)};
}

inline const Estimator kGradex{"gradex",
                               GRADEX_BIN,
                               "ratermode",
                               {"data.txt"},
                               "outputr",
                               {"theta.out", "gamma.out", "beta.out", "mu_sig_rater.out", "mode.out"},
                               {1, 4, 1, 1, 1},
                               450,
                               rater_args};
inline const Estimator kGradexMc{"gradex-mc",
                                 GRADEX_MC_BIN,
                                 "mixed",
                                 {"cr.txt", "s1MCQRX.txt", "s1designfull.txt", "s1dXTX.txt", "s1dXTXI.txt",
                                  "s1dCDXTXI.txt"},
                                 "linout",
                                 {"eta.out", "tau.out", "theta.out", "gamma.out", "beta.out", "mu_sig.out"},
                                 {1, 1, 1, 10, 1, 1},  // gamma: one line per item, rated and multiple-choice
                                 300,
                                 mixed_args};
inline const Estimator* const kEstimators[] = {&kGradex, &kGradexMc};

// A scratch folder holding the example set and the default output folder.
struct ExampleRun {
    const Estimator& est;
    ScratchDir dir;
    explicit ExampleRun(const Estimator& e) : est(e) {
        for (const char* f : e.inputs)
            fs::copy_file(fs::path(EXAMPLES_DIR) / e.example / f, dir.path / f);
        fs::create_directory(dir.path / e.folder);
    }
    std::vector<std::string> argv(const std::vector<std::string>& options, int nsim) const {
        std::vector<std::string> a{est.bin};
        a.insert(a.end(), options.begin(), options.end());
        for (const std::string& s : est.args(nsim))
            a.push_back(s);
        return a;
    }
    RunResult run(const std::vector<std::string>& options, int nsim) const {
        return run_program(dir.path, argv(options, nsim));
    }
    std::string file(const std::string& folder, const std::string& name) const {
        return read_file(dir.path / folder / name);
    }
};

}  // namespace run_test
