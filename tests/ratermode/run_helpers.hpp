// Running gradex in a scratch folder on a fixture.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "process.hpp"

inline RunResult run_gradex(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    // The program goes in as argv[0], so callers pass only the arguments after it.
    std::vector<std::string> argv{GRADEX_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(dir, argv);
}

// A scratch folder holding outputr/ and the fixture's data.txt.
struct RunFolder {
    ScratchDir dir;
    // data.txt is written either way; passing false leaves out outputr/, for a run that has to
    // start without that folder.
    explicit RunFolder(const Fixture& f, bool with_outputr = true) {
        if (with_outputr)
            std::filesystem::create_directory(dir.path / "outputr");
        write_file(dir.path / "data.txt", f.data());
    }
    std::string out(const std::string& name) const { return read_file(dir.path / "outputr" / name); }
    std::vector<std::string> lines(const std::string& name) const { return split_lines(out(name)); }
};

// The list is built once, at the first call, and shared by every file that includes this header.
// scales.out and run.json are not in it, so a test that needs them reads them by name.
inline const std::vector<std::string>& draw_files() {
    static const std::vector<std::string> names{"theta.out", "gamma.out", "beta.out", "mu_sig_rater.out",
                                                "mode.out"};
    return names;
}
