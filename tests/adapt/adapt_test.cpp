// The fast-mixing mode of both estimators (--adapt W, --scales FILE) on the
// example sets: the scales adapt, freeze at W, go back in unchanged, and
// input that does not fit is refused before any output is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../run/estimators.hpp"
#include "process.hpp"

namespace fs = std::filesystem;

namespace {

using run_test::Estimator;
using run_test::kEstimators;

// The default sampler's rater shift scale (rater 0).
double phi_scale(const Estimator& e) { return &e == &run_test::kGradex ? 0.0125 : 0.05; }

using run_test::ExampleRun;

std::map<std::string, double> scales_of(const std::string& text) {
    std::map<std::string, double> m;
    for (const std::string& line : split_lines(text)) {
        const std::vector<std::string> f = split_on(line, ' ');
        if (f.size() == 2)
            m[f[0]] = std::strtod(f[1].c_str(), nullptr);
    }
    return m;
}

}  // namespace

TEST(AdaptiveMode, ScalesMoveTowardTargetAndFreezeAtW) {
    for (const Estimator* e : kEstimators) {
        ExampleRun a(*e), b(*e);
        const RunResult ra = a.run({"--adapt", "20"}, 30);
        ASSERT_EQ(ra.status, 0) << e->name << ra.err;
        ASSERT_EQ(b.run({"--adapt", "20"}, 45).status, 0) << e->name;
        // Frozen from sweep 20 on: fifteen more sweeps change no scale.
        EXPECT_EQ(a.file(e->folder, "scales.out"), b.file(e->folder, "scales.out")) << e->name;
        // The default rater shift scale accepts nearly every move; adaptation
        // widens it well past its start.
        const auto s = scales_of(a.file(e->folder, "scales.out"));
        EXPECT_GT(s.at("phi[0]"), 2 * phi_scale(*e)) << e->name;
        EXPECT_EQ(s.count("theta[0]"), 1u);
        const std::string line = "Fast-mixing mode: sweeps before 20 are adaptation";
        EXPECT_NE(a.file(e->folder, "log.out").find(line), std::string::npos) << e->name;
        EXPECT_NE(ra.out.find(line), std::string::npos) << e->name;
        // The first 30 sweeps of the longer run are the shorter run's.
        for (const char* f : e->draw_files) {
            const std::string shorter = a.file(e->folder, f);
            EXPECT_EQ(b.file(e->folder, f).substr(0, shorter.size()), shorter) << e->name << " " << f;
        }
    }
}

TEST(AdaptiveMode, GivenScalesStartATunedChainAndComeBackUnchanged) {
    for (const Estimator* e : kEstimators) {
        ExampleRun a(*e), b(*e), c(*e);
        ASSERT_EQ(a.run({"--adapt", "20"}, 30).status, 0) << e->name;
        const std::string given = (a.dir.path / e->folder / "scales.out").string();
        const RunResult rb = b.run({"--scales", given}, 25);
        ASSERT_EQ(rb.status, 0) << e->name << rb.err;
        EXPECT_EQ(b.file(e->folder, "scales.out"), a.file(e->folder, "scales.out")) << e->name;
        EXPECT_NE(rb.out.find("Fast-mixing mode: no adaptation sweeps; scales from " + given), std::string::npos);
        ASSERT_EQ(c.run({"--scales", given}, 25).status, 0);
        for (const char* f : e->draw_files)
            EXPECT_EQ(c.file(e->folder, f), b.file(e->folder, f)) << e->name << " " << f;
    }
}

TEST(AdaptiveMode, BadAdaptationInputIsRefusedBeforeAnyOutput) {
    struct Case {
        std::vector<std::string> options;
        const char* scales;  // written to s.txt first (nullptr: no file)
        int status;
        std::string message;  // start of the line after "program: "
    };
    const Case cases[] = {
        {{"--adapt", "-1"}, nullptr, 2, "--adapt W: -1 is out of range (0 to 2147483646)"},
        {{"--adapt", "10"}, nullptr, 2, "--adapt W: 10 is not below the sweeps (10), so no sweep would be kept"},
        {{"--scales", "none.txt"}, nullptr, 3, "none.txt: cannot be read: No such file or directory"},
        {{"--scales", "s.txt"}, "theta[0] 1\n", 4, "s.txt: ended after 1 of the data's"},
        {{"--scales", "s.txt"}, "theta[1] 1\n", 4,
         "s.txt: line 1: expected the scale of theta[0], found theta[1] (the file was written for other data)"},
        {{"--scales", "s.txt"}, "theta[0] 0\n", 4, "s.txt: line 1: scale of theta[0]: \"0\" is not a finite number above 0"},
        {{"--scales", "s.txt"}, "theta[0] nan\n", 4,
         "s.txt: line 1: scale of theta[0]: \"nan\" is not a finite number above 0"},
        {{"--scales", "s.txt"}, "theta[0] -2\n", 4,
         "s.txt: line 1: scale of theta[0]: \"-2\" is not a finite number above 0"},
    };
    for (const Estimator* e : kEstimators) {
        ExampleRun r(*e);
        write_file(r.dir.path / e->folder / "theta.out", "earlier\n");
        for (const Case& c : cases) {
            if (c.scales != nullptr)
                write_file(r.dir.path / "s.txt", c.scales);
            const RunResult res = r.run(c.options, 10);
            EXPECT_EQ(res.status, c.status) << e->name << " " << c.message;
            EXPECT_EQ(res.err.rfind(std::string(e->name) + ": " + c.message, 0), 0u) << res.err;
            EXPECT_EQ(split_lines(res.err).size(), 1u) << res.err;
            EXPECT_EQ(r.file(e->folder, "theta.out"), "earlier\n") << e->name << " " << c.message;
            EXPECT_FALSE(fs::exists(r.dir.path / e->folder / "scales.out"));
        }
    }
}

// A scales file of 600 MB of NUL bytes (a sparse file) or endless
// (/dev/zero) is refused at its first line's 401st character under an
// address-space limit of 1 GiB: one line, status 4, nothing written.
TEST(AdaptiveMode, HugeScalesFilesAreRefusedAtTheirFirstLine) {
#ifdef GRADEX_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under ulimit -v";
#endif
    for (const Estimator* e : kEstimators) {
        ExampleRun r(*e);
        write_file(r.dir.path / e->folder / "theta.out", "earlier\n");
        {
            std::FILE* f = std::fopen((r.dir.path / "nul.txt").c_str(), "w");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(ftruncate(fileno(f), 600L * 1000 * 1000), 0);
            std::fclose(f);
        }
        for (const char* file : {"nul.txt", "/dev/zero"}) {
            SCOPED_TRACE(std::string(e->name) + " " + file);
            std::string command = "ulimit -v 1048576; exec";
            for (const std::string& a : r.argv({"--scales", file}, 10))
                command += " '" + a + "'";
            const RunResult res = run_program(r.dir.path, {"/bin/sh", "-c", command});
            EXPECT_EQ(res.status, 4);
            EXPECT_EQ(res.err, std::string(e->name) + ": " + file +
                                   ": line 1: longer than 400 characters (expected a parameter name and its scale)\n");
            EXPECT_EQ(r.file(e->folder, "theta.out"), "earlier\n");
        }
    }
    EXPECT_LT(children_peak_resident_kb(), 256 * 1024);
}
