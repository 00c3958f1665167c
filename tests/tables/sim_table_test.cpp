#include <gtest/gtest.h>

#include "table_runs.hpp"

using namespace table_test;

namespace {

// The words of a command file, its program and sweep count replaced.
std::vector<std::string> command_of(const ScratchDir& dir, const char* file, const char* bin, int nsim) {
    std::vector<std::string> words = split_on(split_lines(read_file(dir.path / file))[0], ' ');
    words.front() = bin;
    words.back() = std::to_string(nsim);
    return words;
}

}  // namespace

// gradex-sim --table writes the set also as a table whose run, by its
// table_command.txt, draws the positional run's chains, for both kinds.
TEST(SimTable, TableFormRunsAsTheDataFile) {
    struct Kind {
        const char* kind;
        const char* bin;
        const char* folder;
        std::vector<const char*> draws;
    };
    const Kind kinds[] = {
        {"rater", GRADEX_BIN, "outputr", {"theta.out", "gamma.out", "beta.out", "mu_sig_rater.out", "mode.out"}},
        {"mixed", GRADEX_MC_BIN, "linout", {"eta.out", "tau.out", "theta.out", "gamma.out", "beta.out", "mu_sig.out"}},
    };
    for (const Kind& k : kinds) {
        ScratchDir dir;
        RunResult r = run_program(dir.path, {GRADEX_SIM_BIN, k.kind, "--out", ".", "--examinees", "200", "--raters", "9",
                                             "--table"});
        ASSERT_EQ(r.status, 0) << r.err;
        fs::create_directory(dir.path / k.folder);
        r = run_program(dir.path, command_of(dir, "command.txt", k.bin, 30));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> table = command_of(dir, "table_command.txt", k.bin, 30);
        table.insert(table.begin() + 1, {"--out", "t"});
        r = run_program(dir.path, table);
        ASSERT_EQ(r.status, 0) << k.kind << ": " << r.err;
        for (const char* d : k.draws)
            EXPECT_EQ(read_file(dir.path / "t" / d), read_file(dir.path / k.folder / d)) << k.kind << " " << d;
    }
}
