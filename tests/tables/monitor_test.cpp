#include <gtest/gtest.h>

#include "table_runs.hpp"

using namespace table_test;

// --monitor changes which proficiencies theta.out holds and nothing else:
// the fixed five chosen by index give the default theta.out; "all" and a
// list of names (from a table) give the same draws of those examinees, and
// every other draw file stays byte for byte the default run's.
TEST(Monitor, ChoosesTheExamineesOfThetaOutAndNothingElse) {
    ExampleFolder f;
    ASSERT_EQ(f.positional("plain", 40).status, 0);
    ASSERT_EQ(f.positional("five", 40, {"--monitor", "419,394,285,367,51"}).status, 0);
    ASSERT_EQ(f.positional("all", 40, {"--monitor", "all"}).status, 0);
    const RunResult named = f.gradex({"--out", "named", "--table", "ratings.csv", "--monitor", "e51,e419,3", "40"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(f.file("five", "theta.out"), f.file("plain", "theta.out"));
    EXPECT_EQ(f.file("five", "monitored.out"), "419 394 285 367 51\n");
    EXPECT_EQ(f.file("named", "monitored.out"), "51 419 3\n");
    EXPECT_FALSE(fs::exists(f.dir.path / "plain" / "monitored.out"));
    for (const std::string& d : kDrawFiles)
        if (d != "theta.out") {
            EXPECT_EQ(f.file("all", d), f.file("plain", d)) << d;
            EXPECT_EQ(f.file("named", d), f.file("plain", d)) << d;
        }
    const std::vector<std::string> all = split_lines(f.file("all", "theta.out"));
    const std::vector<std::string> five = split_lines(f.file("plain", "theta.out"));
    const std::vector<std::string> three = split_lines(f.file("named", "theta.out"));
    ASSERT_EQ(all.size(), 40u);
    for (std::size_t s = 0; s < all.size(); ++s) {
        const std::vector<std::string> a = split_on(all[s], ' ');
        ASSERT_EQ(a.size(), 450u);
        EXPECT_EQ(split_on(five[s], ' ')[0], a[419]);
        EXPECT_EQ(three[s], a[51] + " " + a[419] + " " + a[3]);
    }
}

// gradex-summary names theta.out's columns by monitored.out, and refuses
// chains that monitor different examinees.
TEST(Monitor, SummaryNamesTheChosenExaminees) {
    ExampleFolder f;
    ASSERT_EQ(f.positional("a", 30, {"--monitor", "7,0"}).status, 0);
    ASSERT_EQ(f.positional("b", 30, {"--monitor", "0,7"}).status, 0);
    RunResult r = run_program(f.dir.path, {GRADEX_SUMMARY_BIN, "--csv", "s.csv", "a"});
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
    const std::vector<std::string> lines = split_lines(f.file(".", "s.csv"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 9), "theta[7],");
    EXPECT_EQ(lines[2].substr(0, 9), "theta[0],");
    r = run_program(f.dir.path, {GRADEX_SUMMARY_BIN, "a", "b"});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("b: theta.out holds other examinees than a's (monitored.out)"), std::string::npos) << r.err;
}

// A name or index that is no examinee, or one given twice, is refused
// before anything is written.
TEST(Monitor, RefusesWhatIsNoExaminee) {
    ExampleFolder f;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--monitor", "450", "--out", "o", "data.txt", "450", "4", "4", "5", "5", "3", "10", "2", "5"},
         "gradex: --monitor LIST: \"450\" is no examinee (an index 0 to 449, or all)\n"},
        {{"--monitor", "e1,", "--out", "o", "--table", "ratings.csv", "5"},
         "gradex: --monitor LIST: \"\" is no examinee (a name of the table or an index 0 to 449, or all)\n"},
        {{"--monitor", "e1,1", "--out", "o", "--table", "ratings.csv", "5"},
         "gradex: --monitor LIST: examinee \"1\" is given twice\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = f.gradex(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(fs::exists(f.dir.path / "o"));
    }
}
