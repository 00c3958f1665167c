// gradex-mc --threads N writes the very files of the one-thread run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_support.hpp"

using namespace mixed_test;

namespace {

// The example set (300 examinees, two ratings of eight raters per answer,
// missing multiple-choice answers) in dir, with dir/linout.
void put_example_set(const fs::path& dir) {
    for (const char* f : kInputFiles)
        fs::copy_file(fs::path(MIXED_EXAMPLE_DIR) / f, dir / f, fs::copy_options::overwrite_existing);
    fs::create_directories(dir / "linout");
}

struct Case {
    const char* name;
    void (*put)(const fs::path&);
    std::vector<std::string> args;
};

TEST(MixedThreads, DrawFilesAndStandardOutputAreTheOneThreadBytes) {
    const std::vector<Case> cases{
        {"example set", put_example_set, {"cr.txt", "300", "2", "4", "5", "6", "8", "6", "2", "8"}},
        {"6 examinees", put_small_set, small_args("8")},  // fewer examinees than threads
    };
    for (const Case& c : cases) {
        ScratchDir one;
        c.put(one.path);
        const RunResult r1 = run_mc(one.path, c.args);
        ASSERT_EQ(r1.status, 0) << c.name << ": " << r1.err;
        for (const char* n : {"2", "3", "8"}) {
            ScratchDir many;
            c.put(many.path);
            std::vector<std::string> args{"--threads", n};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const RunResult rn = run_mc(many.path, args);
            ASSERT_EQ(rn.status, 0) << c.name << ", " << n << " threads: " << rn.err;
            EXPECT_EQ(rn.out, r1.out) << c.name << ", " << n << " threads";
            for (const char* f : kDrawFiles)
                EXPECT_EQ(out_file(many.path, f), out_file(one.path, f)) << c.name << ", " << n << " threads, " << f;
        }
    }
}

}  // namespace
