// gradex-mc --threads N writes the very files of the one-thread run, in the
// default and the fast-mixing sweep.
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

// The sampler's options of a run: the default sweep, or the fast-mixing
// sweep adapting or on the scales an adapting run wrote (which also write
// scales.out, and run.json with --out).
std::vector<std::vector<std::string>> samplers(const std::string& scales) {
    return {{}, {"--out", "linout", "--adapt", "3"}, {"--out", "linout", "--scales", scales}};
}

TEST(MixedThreads, DrawFilesAndStandardOutputAreTheOneThreadBytes) {
    const std::vector<Case> cases{
        {"example set", put_example_set, {"cr.txt", "300", "2", "4", "5", "6", "8", "6", "2", "8"}},
        {"6 examinees", put_small_set, small_args("8")},  // fewer examinees than threads
    };
    for (const Case& c : cases) {
        ScratchDir tuned;
        c.put(tuned.path);
        std::vector<std::string> tune{"--adapt", "3"};
        tune.insert(tune.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(run_mc(tuned.path, tune).status, 0) << c.name;
        for (const std::vector<std::string>& sampler : samplers((tuned.path / "linout" / "scales.out").string())) {
            const bool fast = !sampler.empty();
            std::vector<std::string> base = sampler;
            base.insert(base.end(), c.args.begin(), c.args.end());
            const std::string name = std::string(c.name) + (fast ? ", " + sampler[2] : "");
            ScratchDir one;
            c.put(one.path);
            const RunResult r1 = run_mc(one.path, base);
            ASSERT_EQ(r1.status, 0) << name << ": " << r1.err;
            if (fast) {
                ASSERT_FALSE(out_file(one.path, "scales.out").empty() || out_file(one.path, "run.json").empty())
                    << name;
            }
            for (const char* n : {"2", "3", "8"}) {
                ScratchDir many;
                c.put(many.path);
                std::vector<std::string> args{"--threads", n};
                args.insert(args.end(), base.begin(), base.end());
                const RunResult rn = run_mc(many.path, args);
                ASSERT_EQ(rn.status, 0) << name << ", " << n << " threads: " << rn.err;
                EXPECT_EQ(rn.out, r1.out) << name << ", " << n << " threads";
                for (const char* f : kDrawFiles)
                    EXPECT_EQ(out_file(many.path, f), out_file(one.path, f)) << name << ", " << n << " threads, " << f;
                if (fast) {
                    EXPECT_EQ(out_file(many.path, "scales.out"), out_file(one.path, "scales.out"))
                        << name << ", " << n << " threads";
                    EXPECT_EQ(run_record_draws(out_file(many.path, "run.json")),
                              run_record_draws(out_file(one.path, "run.json")))
                        << name << ", " << n << " threads";
                }
            }
        }
    }
}

}  // namespace
