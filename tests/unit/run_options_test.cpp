/*
 * Tests the gradex command line in three stages: parsing words into options, checking those
 * options against the number of sweeps and the file system, and making the output folder. The
 * parsing tests go through parse, which builds a C-style argument list in Args and hands it to
 * parse_options. A refused option ends the process, so refusals run as death tests that compare
 * the exit status and the text on standard error. Tests that need files on disk work inside a
 * ScratchDir.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli.hpp"
#include "output_folder.hpp"
#include "process.hpp"
#include "run_options.hpp"

using namespace hrm;

namespace {

// argv for the parser, program name first.
struct Args {
    // Owns the characters that argv points into, so it must outlive any use of argv. A copied Args
    // would still point into the strings of the original.
    std::vector<std::string> words;
    std::vector<char*> argv;
    explicit Args(std::vector<std::string> w) : words(std::move(w)) {
        // The program name goes in before any pointer is taken, because inserting at the front
        // moves the strings and would leave earlier pointers stale.
        words.insert(words.begin(), "gradex");
        for (std::string& s : words)
            argv.push_back(s.data());
        // C's argv convention ends the array with a null pointer, which argc does not count.
        argv.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words.size()); }
};

// The argument list is destroyed on return, so callers look only at what the result itself holds.
// first_positional is an index into that list, with the program name at 0.
ParsedOptions parse(std::vector<std::string> words) {
    Args a(std::move(words));
    return parse_options("gradex", a.argc(), a.argv.data(), kEstimatorOptions);
}

}  // namespace

// The four options with values fill words 1 to 8 and --quiet is word 9, which puts data.txt at 10.
// The second --seed stands after it, so it is neither read as an option nor refused as a repeat.
// The first seed is 2^48 - 1, the largest value accepted.
TEST(RunOptions, ReadsEveryOptionAndStopsAtThePositionals) {
    const ParsedOptions p = parse({"--seed", "281474976710655", "--chain", "3", "--out", "c3", "--scores", "100",
                                   "--quiet", "data.txt", "--seed", "9"});
    EXPECT_EQ(p.options.seed, 281474976710655);
    EXPECT_EQ(p.options.chain, 3);
    EXPECT_EQ(p.options.out_dir, "c3");
    EXPECT_EQ(p.options.scores_burnin, 100);
    EXPECT_TRUE(p.options.quiet);
    EXPECT_EQ(p.first_positional, 10);  // "data.txt"; what follows it is positional
}

TEST(RunOptions, NoOptionsLeavesEveryFieldEmpty) {
    const ParsedOptions p = parse({"data.txt", "10"});
    EXPECT_EQ(p.first_positional, 1);
    EXPECT_FALSE(p.options.seed || p.options.chain || p.options.out_dir || p.options.scores_burnin);
    EXPECT_FALSE(p.options.quiet || p.options.help || p.options.version);
}

// The double dash is word 3 and is itself skipped, so the positionals start at word 4 even though
// that word begins with dashes.
TEST(RunOptions, LoneDoubleDashEndsTheOptions) {
    const ParsedOptions p = parse({"--chain", "1", "--", "--odd-name.txt"});
    EXPECT_EQ(p.options.chain, 1);
    EXPECT_EQ(p.first_positional, 4);
}

// Help ends the parse where it is met: --bogus after it would otherwise exit as an unknown option.
TEST(RunOptions, HelpAndVersion) {
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--help", "--bogus"}).options.help);
    EXPECT_TRUE(parse({"--quiet", "-h"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
    const std::string help = options_help(kEstimatorOptions, kGradexOnly);
    for (const char* name : {"--seed N", "--chain K", "--out DIR", "--scores B", "--quiet", "-h, --help", "--version"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

// A value is first judged as a whole number and then against its range. So 12x, +1 and the empty
// string are malformed, while -1 and a number too long for 64 bits are reported as out of range,
// with their digits repeated as typed.
TEST(RunOptions, BadOptionsAreRefusedWithOneLineAndStatusTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        std::vector<std::string> words;
        const char* message;  // the whole line on standard error
    } cases[] = {
        {{"--lag", "20", "x"}, "gradex: unknown option --lag (gradex --help lists the options)\n"},
        {{"--seed"}, "gradex: --seed needs a value N\n"},
        {{"--seed", "12x"}, "gradex: --seed N: \"12x\" is not a whole number\n"},
        {{"--seed", ""}, "gradex: --seed N: \"\" is not a whole number\n"},
        {{"--chain", "+1"}, "gradex: --chain K: \"+1\" is not a whole number\n"},
        {{"--seed", "281474976710656"}, "gradex: --seed N: 281474976710656 is out of range (0 to 281474976710655)\n"},
        {{"--seed", "-1"}, "gradex: --seed N: -1 is out of range (0 to 281474976710655)\n"},
        {{"--seed", "99999999999999999999999"},
         "gradex: --seed N: 99999999999999999999999 is out of range (0 to 281474976710655)\n"},
        {{"--chain", "256"}, "gradex: --chain K: 256 is out of range (0 to 255)\n"},
        {{"--scores", "-5"}, "gradex: --scores B: -5 is out of range (0 to 2147483646)\n"},
        {{"--chain", "1", "--chain", "2"}, "gradex: --chain is given twice\n"},
        {{"--quiet", "--quiet"}, "gradex: --quiet is given twice\n"},
        {{"--out"}, "gradex: --out needs a value DIR\n"},
    };
    for (const Case& c : cases) {
        // A matcher built from a std::string demands equality with all of standard error. A plain
        // string would be taken as a regular expression, where the parentheses and the plus sign
        // have special meaning and extra output would go unnoticed.
        const testing::Matcher<const std::string&> whole_line(std::string(c.message));
        EXPECT_EXIT(parse(c.words), testing::ExitedWithCode(kExitBadArgument), whole_line) << c.message;
    }
}

// In the threadsafe style each child process runs this test again from its top up to the statement
// under test, so the scratch folder and file.txt are set up there as well.
TEST(RunOptions, ChecksThatNeedTheRunAndTheFolders) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir;
    write_file(dir.path / "file.txt", "x");
    const std::string d = dir.path.string();
    RunOptions ok;
    // The burn-in must be strictly below the sweeps: 99 of 100 passes here, and 100 of 100 is
    // refused below.
    ok.scores_burnin = 99;
    ok.out_dir = d + "/new";
    check_run_options("gradex", ok, 100);  // passes, and creates nothing
    EXPECT_FALSE(std::filesystem::exists(d + "/new"));
    ok.out_dir = d + "/";
    check_run_options("gradex", ok, 100);

    struct Case {
        RunOptions options;
        std::string message;
    };
    RunOptions burnin;
    burnin.scores_burnin = 100;
    RunOptions file;
    file.out_dir = d + "/file.txt";
    // Only the last level of the output path may be new; its parent has to be a folder already. A
    // parent that is a plain file gets the same message as one that is missing.
    RunOptions deep;
    deep.out_dir = d + "/missing/c1";
    RunOptions under_file;
    under_file.out_dir = d + "/file.txt/c1";
    // These messages are regular expressions, hence the escaped parentheses; the wildcard stands
    // for the scratch folder's path.
    const Case cases[] = {
        {burnin, "--scores B: 100 is not below the sweeps \\(100\\)"},
        {file, "--out DIR: .*/file.txt exists and is not a folder"},
        {deep, "--out DIR: .*/missing/c1: the folder .*/missing does not exist"},
        {under_file, "--out DIR: .*/file.txt/c1: the folder .*/file.txt does not exist"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(check_run_options("gradex", c.options, 100), testing::ExitedWithCode(kExitBadArgument),
                    "^gradex: " + c.message);
    EXPECT_EQ(read_file(dir.path / "file.txt"), "x");
}

TEST(OutputFolder, MadeWhenMissingAndKeptWhenThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir;
    const std::string out = (dir.path / "chain1").string();
    make_output_folder("gradex", out);
    EXPECT_TRUE(std::filesystem::is_directory(out));
    write_file(dir.path / "chain1" / "keep.txt", "kept");
    make_output_folder("gradex", out);  // already there: nothing changes
    EXPECT_EQ(read_file(dir.path / "chain1" / "keep.txt"), "kept");
    EXPECT_EQ(output_path(out, "theta.out"), out + "/theta.out");
    // A plain file in the folder's place fails with the status for output that cannot be opened,
    // not the bad-argument status that check_run_options uses.
    EXPECT_EXIT(make_output_folder("gradex", (dir.path / "chain1" / "keep.txt").string()),
                testing::ExitedWithCode(kExitOutputOpen), "^gradex: .*keep.txt: cannot create the folder: ");
}

// --sampler names nuts, alone of the samplers; --warmup needs it, and the
// warm-up (given or the default 1000) must leave sweeps to keep.
TEST(RunOptions, SamplerAndWarmupChecks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Builds options from the four settings that bear on the choice of sampler; std::nullopt means
    // the option was not given.
    auto with = [](std::optional<std::string> sampler, std::optional<int> warmup, std::optional<int> adapt,
                   bool scales) {
        RunOptions o;
        o.sampler = std::move(sampler);
        o.warmup_sweeps = warmup;
        o.adapt_sweeps = adapt;
        if (scales)
            o.scales_file = "scales.out";
        return o;
    };
    // Both calls leave exactly one sweep to keep: 100 - 99, and 1001 less the default 1000.
    check_run_options("gradex", with("nuts", 99, std::nullopt, false), 100);
    check_run_options("gradex", with("nuts", std::nullopt, std::nullopt, false), 1001);
    struct Case {
        RunOptions options;
        int nsim;
        std::string message;
    };
    // The first four cases run 2000 sweeps, more than the default warm-up, so only the sampler
    // rules can refuse them. The last two set the warm-up equal to the sweeps.
    const Case cases[] = {
        {with("hmc", std::nullopt, std::nullopt, false), 2000, "--sampler NAME: \"hmc\" is not a sampler \\(nuts\\)"},
        {with(std::nullopt, 10, std::nullopt, false), 2000, "--warmup W needs --sampler nuts"},
        {with("nuts", std::nullopt, 10, false), 2000, "--sampler nuts and --adapt are two samplers: give one"},
        {with("nuts", std::nullopt, std::nullopt, true), 2000, "--sampler nuts and --scales are two samplers"},
        {with("nuts", 100, std::nullopt, false), 100, "--warmup W: 100 is not below the sweeps \\(100\\)"},
        {with("nuts", std::nullopt, std::nullopt, false), 1000,
         "--warmup W: 1000 \\(the default\\) is not below the sweeps \\(1000\\)"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(check_run_options("gradex", c.options, c.nsim), testing::ExitedWithCode(kExitBadArgument),
                    "^gradex: " + c.message);
}
