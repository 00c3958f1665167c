// gradex --threads N writes the very files of the one-thread run.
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

TEST(RatermodeThreads, DrawFilesAndStandardOutputAreTheOneThreadBytes) {
    for (const Case& c : cases()) {
        RunFolder one(c.f);
        const RunResult r1 = run_gradex(one.dir.path, c.f.args());
        ASSERT_EQ(r1.status, 0) << c.name << ": " << r1.err;
        for (const char* n : {"2", "3", "8"}) {
            RunFolder many(c.f);
            std::vector<std::string> args{"--threads", n};
            for (const std::string& a : c.f.args())
                args.push_back(a);
            const RunResult rn = run_gradex(many.dir.path, args);
            ASSERT_EQ(rn.status, 0) << c.name << ", " << n << " threads: " << rn.err;
            EXPECT_EQ(rn.out, r1.out) << c.name << ", " << n << " threads";
            for (const std::string& f : draw_files())
                EXPECT_EQ(many.out(f), one.out(f)) << c.name << ", " << n << " threads, " << f;
        }
    }
}

}  // namespace
