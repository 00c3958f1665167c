// gradex on the bundled example, from its data file and from its table, in
// a scratch folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "process.hpp"

namespace table_test {

namespace fs = std::filesystem;

inline const std::vector<std::string> kDrawFiles = {"theta.out", "gamma.out", "beta.out", "mu_sig_rater.out",
                                                    "mode.out"};

struct ExampleFolder {
    ScratchDir dir;
    ExampleFolder() {
        fs::copy_file(fs::path(EXAMPLES_DIR) / "ratermode" / "data.txt", dir.path / "data.txt");
        for (const char* f : {"ratings.csv", "items.csv"})
            fs::copy_file(fs::path(EXAMPLES_DIR) / "ratermode-table" / f, dir.path / f);
    }
    RunResult gradex(std::vector<std::string> args) const {
        args.insert(args.begin(), GRADEX_BIN);
        return run_program(dir.path, args);
    }
    // The positional run of nsim sweeps into folder out.
    RunResult positional(const std::string& out, int nsim, std::vector<std::string> options = {}) const {
        options.insert(options.end(), {"--out", out, "data.txt", "450", "4", "4", "5", "5", "3", "10", "2",
                                       std::to_string(nsim)});
        return gradex(options);
    }
    std::string file(const std::string& folder, const std::string& name) const {
        return read_file(dir.path / folder / name);
    }
    void put(const std::string& name, const std::string& text) const { write_file(dir.path / name, text); }
};

}  // namespace table_test
