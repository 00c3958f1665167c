// Running gradex-mc on the small fixture set in scratch folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "process.hpp"

namespace mixed_test {

namespace fs = std::filesystem;

inline const char* const kDrawFiles[] = {"eta.out", "tau.out", "theta.out", "gamma.out", "beta.out", "mu_sig.out"};
inline const char* const kInputFiles[] = {"cr.txt",     "s1MCQRX.txt", "s1designfull.txt",
                                          "s1dXTX.txt", "s1dXTXI.txt", "s1dCDXTXI.txt"};

// The small set: 6 examinees, rated items of 3 and 4 categories, 2
// multiple-choice items, 3 raters described by an intercept and one covariate.
inline std::vector<std::string> small_args(const std::string& nsim = "12") {
    return {"cr.txt", "6", "2", "3", "4", "3", "2", "3", "2", nsim};
}

// Copies the small set into dir and creates dir/linout.
inline void put_small_set(const fs::path& dir) {
    for (const char* f : kInputFiles)
        fs::copy_file(fs::path(MIXED_FIXTURE_DIR) / "small" / f, dir / f, fs::copy_options::overwrite_existing);
    fs::create_directories(dir / "linout");
}

inline RunResult run_mc(const fs::path& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv{GRADEX_MC_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(dir, argv);
}

inline std::string out_file(const fs::path& dir, const char* name) { return read_file(dir / "linout" / name); }

}  // namespace mixed_test
