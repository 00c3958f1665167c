// gradex --threads N writes the very files of the one-thread run, in the
// default and the fast-mixing sweep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_helpers.hpp"

namespace {

struct Case {
    const char* name;
    Fixture f;
};

std::vector<Case> cases() {
    Fixture scored;  // every eleventh examinee has no score on item 0
    scored.nsim = 6;
    Fixture unused;  // mode 3 given to no pair, every third examinee unscored on item 0
    unused.nsim = 6;
    unused.nmode = 3;
    unused.used_modes = 2;
    unused.unscored_every = 3;
    Fixture tiny;  // fewer examinees than threads
    tiny.nsim = 6;
    tiny.nresp = 3;
    return {{"missing scores", scored}, {"unused mode", unused}, {"3 examinees", tiny}};
}

// The sampler's options of a run: the default sweep, or the fast-mixing
// sweep adapting or on the scales an adapting run wrote (which also write
// scales.out, and run.json with --out).
std::vector<std::vector<std::string>> samplers(const std::string& scales) {
    return {{}, {"--out", "outputr", "--adapt", "3"}, {"--out", "outputr", "--scales", scales}};
}

TEST(RatermodeThreads, DrawFilesAndStandardOutputAreTheOneThreadBytes) {
    for (const Case& c : cases()) {
        RunFolder tuned(c.f);
        std::vector<std::string> tune{"--adapt", "3"};
        for (const std::string& a : c.f.args())
            tune.push_back(a);
        ASSERT_EQ(run_gradex(tuned.dir.path, tune).status, 0) << c.name;
        for (const std::vector<std::string>& sampler : samplers((tuned.dir.path / "outputr" / "scales.out").string())) {
            const bool fast = !sampler.empty();
            std::vector<std::string> base = sampler;
            for (const std::string& a : c.f.args())
                base.push_back(a);
            const std::string name = std::string(c.name) + (fast ? ", " + sampler[2] : "");
            RunFolder one(c.f);
            const RunResult r1 = run_gradex(one.dir.path, base);
            ASSERT_EQ(r1.status, 0) << name << ": " << r1.err;
            if (fast) {
                ASSERT_FALSE(one.out("scales.out").empty() || one.out("run.json").empty()) << name;
            }
            for (const char* n : {"2", "3", "8"}) {
                RunFolder many(c.f);
                std::vector<std::string> args{"--threads", n};
                args.insert(args.end(), base.begin(), base.end());
                const RunResult rn = run_gradex(many.dir.path, args);
                ASSERT_EQ(rn.status, 0) << name << ", " << n << " threads: " << rn.err;
                EXPECT_EQ(rn.out, r1.out) << name << ", " << n << " threads";
                for (const std::string& f : draw_files())
                    EXPECT_EQ(many.out(f), one.out(f)) << name << ", " << n << " threads, " << f;
                if (fast) {
                    EXPECT_EQ(many.out("scales.out"), one.out("scales.out")) << name << ", " << n << " threads";
                    EXPECT_EQ(run_record_draws(many.out("run.json")), run_record_draws(one.out("run.json")))
                        << name << ", " << n << " threads";
                }
            }
        }
    }
}

}  // namespace
