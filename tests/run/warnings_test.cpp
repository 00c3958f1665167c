#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "estimators.hpp"

using namespace run_test;

namespace {

// The file's values with every `top` of item 0 among the first nvalues
// (examinee, item, rater order; nq items, nr raters) lowered by one.
std::string lower_top_of_item0(const std::string& text, long nvalues, int nq, int nr, int top) {
    std::istringstream in(text);
    std::string out, w;
    for (long i = 0; in >> w; ++i) {
        if (i < nvalues && (i / nr) % nq == 0 && w == std::to_string(top))
            w = std::to_string(top - 1);
        out += w + (i % 40 == 39 ? "\n" : " ");
    }
    return out;
}

RunResult run_with(ExampleRun& r, std::vector<std::string> args) {
    std::vector<std::string> argv{r.est.bin};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(r.dir.path, argv);
}

}  // namespace

// Each warning is one line on standard error; the run goes on, and what it
// writes elsewhere is what it would write without the warning.
TEST(DataWarnings, GradexModeGivenToNoPair) {
    ExampleRun r(kGradex);
    const RunResult res = run_with(r, {"data.txt", "450", "4", "4", "5", "5", "3", "10", "3", "5"});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.err,
              "gradex: warning: data.txt: mode 3 is given to no (item, rater) pair: its shift and spread are drawn "
              "from their prior alone (is NMODE 3 right?)\n");
    EXPECT_EQ(res.out.find("warning"), std::string::npos);
    EXPECT_EQ(r.file("outputr", "log.out").find("warning"), std::string::npos);
}

TEST(DataWarnings, HighestCategoryNoRaterUsed) {
    for (const Estimator* e : kEstimators) {
        ExampleRun r(*e);
        const std::string file = e->inputs[0];
        // gradex: 450 x 4 x 10 scores, item 0 of 4 categories; gradex-mc:
        // 300 x 2 x 6 ratings, item 0 of 4 categories.
        const long n = e == &kGradex ? 450L * 4 * 10 : 300L * 2 * 6;
        const int nq = e == &kGradex ? 4 : 2, nr = e == &kGradex ? 10 : 6;
        write_file(r.dir.path / file, lower_top_of_item0(read_file(r.dir.path / file), n, nq, nr, 3));
        const RunResult res = r.run({}, 3);
        EXPECT_EQ(res.status, 0) << e->name << res.err;
        EXPECT_EQ(res.err, std::string(e->name) + ": warning: " + file +
                               ": item 0: no rater used its highest category 3 (is its category count 4 right?)\n");
    }
}

TEST(DataWarnings, MoreValuesThanTheCountsNeed) {
    for (const Estimator* e : kEstimators) {
        ExampleRun r(*e);
        const RunResult plain = r.run({"--out", "plain"}, 4);
        ASSERT_EQ(plain.status, 0);
        const std::string file = e->inputs[0];
        write_file(r.dir.path / file, read_file(r.dir.path / file) + "1 2\n3\n");
        const RunResult longer = r.run({"--out", "longer"}, 4);
        const long needed = e == &kGradex ? 2L * 450 * 4 * 10 : 300L * 2 * 6;
        EXPECT_EQ(longer.status, 0);
        EXPECT_EQ(longer.err, std::string(e->name) + ": warning: " + file + ": the file holds " +
                                  std::to_string(needed + 3) + " values, the counts need " + std::to_string(needed) +
                                  "; the last 3 are not read (is NRESP or another count too small?)\n");
        EXPECT_EQ(longer.out, plain.out);
        for (const char* f : e->draw_files)
            EXPECT_EQ(r.file("longer", f), r.file("plain", f)) << e->name << " " << f;
    }
}

// A count given wrongly moves scores into the mode-code block; the failure
// there says how long the file is against what the counts need.
TEST(DataWarnings, ModeCodeFailureTellsTheFilesLength) {
    ExampleRun r(kGradex);
    const RunResult res = run_with(r, {"data.txt", "400", "4", "4", "5", "5", "3", "10", "2", "5"});  // NRESP too small
    EXPECT_EQ(res.status, 4);
    EXPECT_NE(res.err.find("data.txt: mode codes, "), std::string::npos) << res.err;
    EXPECT_NE(res.err.find("; the file holds 36000 values, the counts need 32000\n"), std::string::npos) << res.err;
    EXPECT_EQ(split_lines(res.err).size(), 1u);
}

// A rater scores an item in one mode: a file whose codes give a pair two
// modes is, most often, read with NRESP and NRATER confused (an equal
// product reads every value). 6 examinees, 1 item of 3 categories, raters
// 0 and 1 in mode 1, raters 2 and 3 in mode 2: read as 4 examinees of 6
// raters, the codes of a pair disagree, and the run warns; read right, or
// with a missing score's stray code, it does not.
TEST(DataWarnings, GradexPairGivenTwoModesNamesTheCounts) {
    ExampleRun r(kGradex);
    std::string scores, modes;
    for (int e = 0; e < 6; ++e)
        for (int k = 0; k < 4; ++k) {
            const bool missing = e == 5 && k == 0;  // its code 2 is not rater 0's mode, but no score is given
            scores += std::to_string(missing ? 3 : (e + k) % 3) + " ";
            modes += std::string(k < 2 && !missing ? "1" : "2") + " ";
        }
    write_file(r.dir.path / "six.txt", scores + "\n" + modes + "\n");
    const RunResult right = run_with(r, {"--groups", "one", "--out", "right", "six.txt", "6", "1", "3", "4", "2", "5"});
    EXPECT_EQ(right.status, 0) << right.err;
    EXPECT_EQ(right.err, "");
    const RunResult swapped = run_with(r, {"--groups", "one", "--out", "swapped", "six.txt", "4", "1", "3", "6", "2", "5"});
    EXPECT_EQ(swapped.status, 0) << swapped.err;
    EXPECT_EQ(swapped.err,
              "gradex: warning: six.txt: mode codes, examinee 1, item 0, rater 0: mode code 2, but examinee 0 gives "
              "item 0 and rater 0 mode 1 (11 codes differ from their pair's first; a rater scores an item in one "
              "mode: are NRESP 4 and NRATER 6 right?)\n");
}
