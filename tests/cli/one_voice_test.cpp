// The rules every program of the system follows on its command line, as one
// table run against every program: --help (-h) and --version answer
// whatever follows them, and an unknown option or a value below its least
// is refused with status 2 in one line of one wording before anything
// reaches standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.hpp"

namespace {

struct Program {
    const char* name;
    const char* path;
    std::vector<std::string> below_least;  // a command line with one value below its least
    std::string below_message;             // its one line on standard error, after "<name>: "
    std::vector<std::string> unknown;      // a command line with the unknown option --bogus
};

const std::vector<Program>& programs() {
    static const std::vector<Program> all{
        {"gradex",
         GRADEX_BIN,
         {"data.txt", "0", "1", "3", "8", "1", "1"},
         "nresp (argument 2): 0 is below 1",
         {"--bogus", "data.txt"}},
        {"gradex-mc",
         GRADEX_MC_BIN,
         {"cr.txt", "6", "1", "3", "3", "2", "3", "2", "-1"},
         "nsim (argument 9): -1 is below 0",
         {"--bogus", "cr.txt"}},
        {"chainvar", CHAINVAR_BIN, {"-1"}, "lag (argument 1): -1 is below 0", {"--bogus"}},
        {"gradex-sim",
         GRADEX_SIM_BIN,
         {"rater", "--out", "set", "--raters", "5"},
         "--raters: 5 is below 8 (gradex has the rater groups 0..6 and 7..raters-1)",
         {"rater", "--bogus", "--out", "set"}},
        {"gradex-summary",
         GRADEX_SUMMARY_BIN,
         {"--thin", "0", "chain0"},
         "--thin T: 0 is out of range (1 to 2147483647)",
         {"--bogus", "chain0"}},
    };
    return all;
}

RunResult run(const Program& p, const std::vector<std::string>& args) {
    ScratchDir dir;
    std::vector<std::string> argv{p.path};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(dir.path, argv);
}

TEST(CliOneVoice, HelpAndVersionAnswerWhateverFollowsThem) {
    const std::vector<std::vector<std::string>> help{{"--help"}, {"--help", "extra", "words"}, {"-h"}};
    const std::vector<std::vector<std::string>> version{{"--version"}, {"--version", "extra"}};
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        for (const auto& args : help) {
            const RunResult r = run(p, args);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out.rfind(std::string("Usage: ") + p.name + " ", 0), 0u) << r.out;
            EXPECT_EQ(r.err, "");
        }
        for (const auto& args : version) {
            const RunResult r = run(p, args);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, std::string(p.name) + " " + GRADEX_VERSION + "\n");
            EXPECT_EQ(r.err, "");
        }
    }
}

// A standard output that cannot take the answer (a full disk) is a failed
// write, as for any other output: status 6 and one line, never status 0.
TEST(CliOneVoice, HelpAndVersionOnAFullStandardOutputAreAFailedWrite) {
    for (const Program& p : programs())
        for (const char* flag : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(p.name) + " " + flag);
            ScratchDir dir;
            const RunResult r = run_program(dir.path, {"/bin/sh", "-c", "exec \"$0\" \"$1\" >/dev/full", p.path, flag});
            EXPECT_EQ(r.status, 6);
            EXPECT_EQ(r.err, std::string(p.name) + ": standard output: write failed: No space left on device\n");
        }
}

TEST(CliOneVoice, UnknownOptionOrValueBelowItsLeastIsOneLineWithStatus2) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        const std::string name = p.name;
        const RunResult below = run(p, p.below_least);
        EXPECT_EQ(below.status, 2);
        EXPECT_EQ(below.err, name + ": " + p.below_message + "\n");
        EXPECT_EQ(below.out, "");
        const RunResult bogus = run(p, p.unknown);
        EXPECT_EQ(bogus.status, 2);
        EXPECT_EQ(bogus.err, name + ": unknown option --bogus (" + name + " --help lists the options)\n");
        EXPECT_EQ(bogus.out, "");
    }
}

TEST(CliOneVoice, EstimatorsEndTheirOptionsWithALoneDoubleDash) {
    for (const Program& p : programs()) {
        const std::string name = p.name;
        if (name != "gradex" && name != "gradex-mc")
            continue;
        SCOPED_TRACE(name);
        // What follows -- is positional, here a command line too short.
        const RunResult ended = run(p, {"--", "--help"});
        EXPECT_EQ(ended.status, 99);
        EXPECT_EQ(ended.out.rfind("ERROR:  command-line:  gradex.exe filename nresp nquest ", 0), 0u);
    }
}

}  // namespace
