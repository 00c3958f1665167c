// Runs of chainvar in scratch folders: the result lines on standard output,
// output/logvar.out line by line, the lag from the argument or standard
// input, and every refused input with its status and untouched outputs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"

namespace fs = std::filesystem;

namespace {

const std::string kPrompt = "input autocorrelation lag     ";

// Worked by hand: centred draws -1 0 1 and 0 0 0; only draws 1 and 2 enter,
// so Gamma_0[0][0] = (0 + 1) / 3, V = 1/9 and E = 1/3.
const char* const kTwoPoints = "2 3\n1 2 3 2\n2 2 2 2\n";
// Three points of four draws; the last mean (4) is not the sample mean.
// Worked by hand (see the unit tests): V = (5 + 4 w_1) / 16 for lag 1 or
// more, 7/16 at lag 1.
const char* const kThreePoints = "3 4\n1 3 1 3 2\n0 0 2 2 1\n5 5 5 5 4\n";

std::string results(const std::string& variance, const std::string& std_error) {
    return "variance of m(x) estimate:  " + variance + "\ns.e. of m(x) estimate:  " + std_error + "\n";
}

// A scratch folder with an "output" directory holding output/uhat.out.
struct Folder {
    ScratchDir dir;
    fs::path output() const { return dir.path / "output"; }

    explicit Folder(const std::string& uhat) {
        fs::create_directory(output());
        write_file(output() / "uhat.out", uhat);
    }
    RunResult operator()(const std::vector<std::string>& args, const std::string& input = "") const {
        std::vector<std::string> argv{CHAINVAR_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_program(dir.path, argv, input);
    }
    std::vector<std::string> logvar() const { return split_lines(read_file(output() / "logvar.out")); }
};

// The run-time line: minutes as a real, then the 24-character calendar time.
void expect_run_time_line(const std::string& line) {
    const std::string head = "Program lasted for ", middle = " minutes and ended at ";
    ASSERT_EQ(line.rfind(head, 0), 0u) << line;
    const char* minutes = line.c_str() + head.size();
    char* end = nullptr;
    const double m = std::strtod(minutes, &end);
    EXPECT_GT(end, minutes) << line;
    EXPECT_GE(m, 0.0);
    ASSERT_EQ(std::string(end).rfind(middle, 0), 0u) << line;
    const std::string when = std::string(end).substr(middle.size());
    EXPECT_EQ(when.size(), 24u) << line;
    std::tm tm{};
    const char* rest = strptime(when.c_str(), "%a %b %e %H:%M:%S %Y", &tm);
    ASSERT_NE(rest, nullptr) << line;
    EXPECT_EQ(*rest, '\0') << line;
}

TEST(ChainvarRun, TwoPointsAtLagZeroGiveTheWorkedVariance) {
    Folder run(kTwoPoints);
    const RunResult r = run({"0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, results("0.111111", "0.333333"));
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> log = run.logvar();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "0  1  0");
    EXPECT_EQ(log[1] + "\n" + log[2] + "\n", results("0.111111", "0.333333"));
    expect_run_time_line(log[3]);
    // The other two outputs are created empty, with the usual permissions.
    for (const char* name : {"tmp.out", "var.out", "logvar.out"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(run.output() / name));
        const mode_t mask = umask(0);
        umask(mask);
        struct stat st {};
        ASSERT_EQ(stat((run.output() / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0664u & ~mask);
    }
    EXPECT_EQ(read_file(run.output() / "tmp.out"), "");
    EXPECT_EQ(read_file(run.output() / "var.out"), "");
}

// Draws of the worked case times 2^512: their centred products (2^1024)
// are beyond any double, the variance 2^1024 / 9 and its square root are
// not, and come out as the worked values times 2^1024 and 2^512; the same
// at lag 1 and with the lag chosen from the chains (the lag terms of these
// chains are 0).
TEST(ChainvarRun, DrawsNearTheLargestDoubleGiveFiniteResults) {
    auto number = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", v);
        return std::string(text);
    };
    auto shown = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    const double big = std::ldexp(1.0, 512);
    std::string uhat = "2 3\n";
    for (double v : {1.0, 2.0, 3.0, 2.0, 2.0, 2.0, 2.0, 2.0})
        uhat += number(v * big) + " ";
    Folder run(uhat);
    const std::string expected = results(shown(std::ldexp(1.0 / 9, 1024)), shown(std::ldexp(1.0 / 3, 512)));
    for (const char* lag : {"0", "1", "--auto-lag"}) {
        SCOPED_TRACE(lag);
        const RunResult r = run({lag});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
    }
}

TEST(ChainvarRun, ThreePointsAtLagOneLineByLine) {
    Folder run(kThreePoints);
    const RunResult r = run({"1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, results("0.4375", "0.661438"));
    const std::vector<std::string> log = run.logvar();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "0  0.5  1  0");
    EXPECT_EQ(log[1], "1");
    EXPECT_EQ(log[2], "variance of m(x) estimate:  0.4375");
    EXPECT_EQ(log[3], "s.e. of m(x) estimate:  0.661438");
    expect_run_time_line(log[4]);
}

TEST(ChainvarRun, LagsAtOrBeyondTheChainLengthAreListedAndAddNothing) {
    // N = 4: lags 3 and up have no products; only w_1 changes with the lag.
    struct Case {
        const char* lag;
        int nlag;
        const char* variance;
        const char* std_error;
    };
    const Case cases[] = {
        {"3", 4, "0.5", "0.707107"},         // w_1 = 3/4: (5 + 3) / 16
        {"6", 7, "0.526786", "0.7258"},      // w_1 = 6/7: 59/112
        {"40", 41, "0.556402", "0.745924"},  // w_1 = 40/41: 365/656
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lag);
        Folder run(kThreePoints);
        const RunResult r = run({c.lag});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, results(c.variance, c.std_error));
        const std::vector<std::string> log = run.logvar();
        ASSERT_EQ(log.size(), static_cast<std::size_t>(c.nlag) + 3);
        EXPECT_EQ(log[0], "0  0.5  1  0");
        for (int l = 1; l < c.nlag; ++l)
            EXPECT_EQ(log[l], std::to_string(l));
    }
}

TEST(ChainvarRun, NegativeWeightedSumGivesANotANumberStandardError) {
    // The centred chains are exact opposites (-0.73 0.69 0.53 and 0.73
    // -0.69 -0.53 up to rounding), so the weighted sum is 0 in exact
    // arithmetic; rounding leaves it just below 0 and its square root is not
    // a number, written as the stream writes one.
    Folder run("2 3 -1.49 -0.07 -0.23 -0.76 1.25 -0.17 -0.01 0.52\n");
    const RunResult r = run({"1"});
    ASSERT_EQ(r.status, 0) << r.err;
    volatile double below_zero = -1.38778e-17;
    std::ostringstream nan_text;
    nan_text << std::sqrt(below_zero);
    EXPECT_TRUE(nan_text.str() == "-nan" || nan_text.str() == "nan") << nan_text.str();
    EXPECT_EQ(r.out, results("-1.38778e-17", nan_text.str()));
    const std::vector<std::string> log = run.logvar();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[3], "s.e. of m(x) estimate:  " + nan_text.str());
}

TEST(ChainvarRun, LagFromTheArgumentFollowsStrtol) {
    struct Case {
        std::vector<std::string> args;
        int nlag;
    };
    const Case cases[] = {
        {{"3abc"}, 4},      // the leading digits
        {{"abc"}, 1},       // no leading digits: lag 0
        {{" 2"}, 3},        // leading blanks
        {{"1", "9"}, 2},    // further arguments are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Folder run(kThreePoints);
        const RunResult r = run(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> log = run.logvar();
        ASSERT_EQ(log.size(), static_cast<std::size_t>(c.nlag) + 3);
        EXPECT_EQ(log[c.nlag], "variance of m(x) estimate:  " + split_on(split_lines(r.out)[0], ' ').back());
    }
    Folder run(kThreePoints);
    EXPECT_EQ(run({"3abc"}).out, run({"3"}).out);
    EXPECT_EQ(run({"abc"}).out, results("0.3125", "0.559017"));  // lag 0: 5/16
}

TEST(ChainvarRun, LagFromStandardInputAfterThePrompt) {
    struct Case {
        const char* input;
        int nlag;
    };
    const Case cases[] = {{"1\n", 2}, {"  3abc\n", 4}, {"\n\n+2", 3}, {"0 7", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Folder run(kThreePoints);
        const RunResult r = run({}, c.input);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.out.rfind(kPrompt, 0), 0u) << r.out;
        EXPECT_EQ(r.out.substr(kPrompt.size()), run({std::to_string(c.nlag - 1)}).out);
        EXPECT_EQ(run.logvar().size(), static_cast<std::size_t>(c.nlag) + 3);
    }
    // The prompt is all the output before the results: same logvar lines as
    // with the lag as an argument.
    Folder typed(kThreePoints);
    ASSERT_EQ(typed({}, "1\n").status, 0);
    Folder given(kThreePoints);
    ASSERT_EQ(given({"1"}).status, 0);
    const std::vector<std::string> a = typed.logvar(), b = given.logvar();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i + 1 < a.size(); ++i)  // all but the run time
        EXPECT_EQ(a[i], b[i]);
}

// ---- refused runs --------------------------------------------------------

const char* const kEarlier = "an earlier run's results\n";

struct Refusal {
    const char* name;
    std::string uhat;               // contents of output/uhat.out
    std::vector<std::string> args;  // command line after the program
    std::string input;              // standard input
    int status;
    std::string message;            // the whole line after "chainvar: "
};

void expect_refused(const Refusal& c, const fs::path& out_dir, const RunResult& r) {
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "chainvar: " + c.message + "\n");
    for (const char* name : {"tmp.out", "logvar.out", "var.out"})
        EXPECT_EQ(read_file(out_dir / name), kEarlier) << name;
}

TEST(ChainvarRefused, BadLagOrInputEndsBeforeAnyOutputIsTouched) {
    const Refusal cases[] = {
        {"negative lag", kThreePoints, {"-1"}, "", 2, "lag (argument 1): -1 is below 0"},
        {"negative typed lag", kThreePoints, {}, "-3\n", 2, "lag (standard input): -3 is below 0"},
        {"typed word",
         kThreePoints,
         {},
         "abc\n",
         2,
         "standard input: \"abc\" is not an integer (expected the autocorrelation lag)"},
        {"typed escape sequence",
         kThreePoints,
         {},
         "\x1b[2J\n",
         2,
         "standard input: \"\\x1b[2J\" is not an integer (expected the autocorrelation lag)"},
        {"typed too large",
         kThreePoints,
         {},
         "99999999999\n",
         2,
         "standard input: \"99999999999\" is out of the range of int (expected the autocorrelation lag)"},
        {"nothing typed", kThreePoints, {}, "", 2, "standard input: ended before the autocorrelation lag was given"},
        {"empty file",
         "",
         {"0"},
         "",
         4,
         "output/uhat.out: ended after 0 numbers (expected the number of grid points G)"},
        {"G not an integer",
         "2.5 3 1 2 3 2 2 2 2 2",
         {"0"},
         "",
         4,
         "output/uhat.out: number 1 (the number of grid points G): \"2.5\" is not an integer"},
        {"N missing",
         "2",
         {"0"},
         "",
         4,
         "output/uhat.out: ended after 1 number (expected the number of draws per grid point N)"},
        {"one grid point", "1 3 1 2 3 2", {"0"}, "", 4, "output/uhat.out: G = 1: at least 2 grid points are needed"},
        {"no draws", "2 0 1 1", {"0"}, "", 4, "output/uhat.out: N = 0: at least 1 draw per grid point is needed"},
        {"ends in a chain",
         "2 3\n1 2 3 2\n2 2",
         {"0"},
         "",
         4,
         "output/uhat.out: ended after 8 of 10 numbers (expected grid point 1, draw 2)"},
        {"mean missing",
         "2 3\n1 2 3 2\n2 2 2",
         {"0"},
         "",
         4,
         "output/uhat.out: ended after 9 of 10 numbers (expected grid point 1, chain mean)"},
        {"word among draws",
         "2 3\n1 2 x 2\n2 2 2 2",
         {"0"},
         "",
         4,
         "output/uhat.out: number 5 (grid point 0, draw 2): \"x\" is not a decimal number"},
        {"NUL inside a draw", std::string("2 3\n1 2 0\0junk 2\n2 2 2 2", 24), {"0"}, "", 4,
         "output/uhat.out: number 5 (grid point 0, draw 2): \"0\\x00junk\" is not a decimal number"},
        {"endless draw", "2 3\n1 2 " + std::string(100000, '5') + " 2\n2 2 2 2", {"0"}, "", 4,
         "output/uhat.out: number 5 (grid point 0, draw 2): \"" + std::string(40, '5') +
             "...\" is not a decimal number"},
        {"typed endless word", kThreePoints, {}, std::string(100000, '9'), 2,
         "standard input: \"" + std::string(40, '9') +
             "...\" is longer than 400 characters (expected the autocorrelation lag)"},
        {"nan among draws", "2 3\n1 2 3 2\n2 nan 2 2", {"0"}, "", 4,
         "output/uhat.out: number 8 (grid point 1, draw 1): \"nan\" is not a decimal number"},
        {"variance beyond any double",
         "2 3\n1e300 -1e300 1e300 0\n2 2 2 2\n",
         {"0"},
         "",
         4,
         "output/uhat.out: the draws give a variance of 2.22e+599, beyond the largest double (1.8e+308); divide the "
         "draws and means by a constant"},
        {"draws beyond any memory",
         "2147483647 2147483647 1",
         {"0"},
         "",
         4,
         "output/uhat.out: G = 2147483647, N = 2147483647 needs 1.03e+11 GiB even at lag 0; this machine has "},
        {"lag beyond any memory",
         kThreePoints,
         {"2000000000"},
         "",
         2,
         "lag 2000000000 with G = 3, N = 4 needs 134 GiB for its lag matrices; this machine has "},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        Folder run(c.uhat);
        for (const char* name : {"tmp.out", "logvar.out", "var.out"})
            write_file(run.output() / name, kEarlier);
        const RunResult r = run(c.args, c.input);
        if (c.message.ends_with("this machine has ")) {
            // The machine's memory completes the line.
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.err.rfind("chainvar: " + c.message, 0), 0u) << r.err;
            for (const char* name : {"tmp.out", "logvar.out", "var.out"})
                EXPECT_EQ(read_file(run.output() / name), kEarlier) << name;
            continue;
        }
        expect_refused(c, run.output(), r);
    }
}

TEST(ChainvarRefused, MissingOrUnreadableInput) {
    {
        ScratchDir dir;  // no output directory at all
        const RunResult r = run_program(dir.path, {CHAINVAR_BIN, "0"});
        EXPECT_EQ(r.status, 5);
        EXPECT_EQ(r.err, "chainvar: output: no such directory (create it and put the chains in output/uhat.out)\n");
        EXPECT_FALSE(fs::exists(dir.path / "output"));
    }
    {
        Folder run(kTwoPoints);
        fs::remove(run.output() / "uhat.out");
        for (const char* name : {"tmp.out", "logvar.out", "var.out"})
            write_file(run.output() / name, kEarlier);
        expect_refused({"missing", "", {}, "", 3, "output/uhat.out: cannot open: No such file or directory"},
                       run.output(), run({"0"}));
    }
    {
        Folder run(kTwoPoints);
        fs::remove(run.output() / "uhat.out");
        fs::create_directory(run.output() / "uhat.out");
        for (const char* name : {"tmp.out", "logvar.out", "var.out"})
            write_file(run.output() / name, kEarlier);
        expect_refused({"directory", "", {}, "", 3, "output/uhat.out: read error: Is a directory"}, run.output(),
                       run({"0"}));
    }
}

TEST(ChainvarRefused, OutputThatCannotBeCreatedOrWritten) {
    {
        // logvar.out is a directory: every output is checked before any is
        // emptied, so tmp.out, created first, and var.out keep their contents.
        Folder run(kTwoPoints);
        write_file(run.output() / "tmp.out", kEarlier);
        write_file(run.output() / "var.out", kEarlier);
        fs::create_directory(run.output() / "logvar.out");
        const RunResult r = run({"0"});
        EXPECT_EQ(r.status, 5);
        EXPECT_EQ(r.err, "chainvar: output/logvar.out: cannot create: Is a directory\n");
        EXPECT_EQ(read_file(run.output() / "tmp.out"), kEarlier);
        EXPECT_EQ(read_file(run.output() / "var.out"), kEarlier);
    }
    {
        // A full device under logvar.out: the run reports the failed write.
        Folder run(kTwoPoints);
        fs::create_symlink("/dev/full", run.output() / "logvar.out");
        const RunResult r = run({"0"});
        EXPECT_EQ(r.status, 6);
        EXPECT_EQ(r.err, "chainvar: output/logvar.out: write failed: No space left on device\n");
    }
    {
        // Standard output on a full device: the files are complete, the
        // status still says the run failed.
        Folder run(kTwoPoints);
        const RunResult r =
            run_program(run.dir.path, {"/bin/sh", "-c", std::string("exec '") + CHAINVAR_BIN + "' 0 > /dev/full"});
        EXPECT_EQ(r.status, 6);
        EXPECT_EQ(r.err, "chainvar: standard output: write failed: No space left on device\n");
        EXPECT_EQ(run.logvar().size(), 4u);
    }
}

// A closed standard stream is not an output file: results meant for a
// closed standard output fail as a write (status 6) instead of landing in
// output/tmp.out, and a message meant for a closed standard error lands in
// no output file.
TEST(ChainvarRefused, ClosedStandardStreams) {
    struct Case {
        const char* name;
        const char* command;  // after the program's path
        int status;
        std::string err;
        bool results_written;  // logvar.out holds this run's results
    };
    const Case cases[] = {
        {"standard output closed", " 1 >&-", 6, "chainvar: standard output: write failed: Bad file descriptor\n", true},
        {"standard input closed, lag asked for", " <&-", 2,
         "chainvar: standard input: ended before the autocorrelation lag was given\n", false},
        {"standard error closed, bad lag", " -1 2>&-", 2, "", false},
        {"every stream closed", " <&- >&- 2>&-", 2, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder run(kThreePoints);
        for (const char* name : {"tmp.out", "logvar.out", "var.out"})
            write_file(run.output() / name, kEarlier);
        const RunResult r =
            run_program(run.dir.path, {"/bin/sh", "-c", std::string("exec '") + CHAINVAR_BIN + "'" + c.command});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(read_file(run.output() / "tmp.out"), c.results_written ? "" : kEarlier);
        EXPECT_EQ(read_file(run.output() / "var.out"), c.results_written ? "" : kEarlier);
        if (c.results_written)
            EXPECT_EQ(run.logvar()[2], "variance of m(x) estimate:  0.4375");
        else
            EXPECT_EQ(read_file(run.output() / "logvar.out"), kEarlier);
    }
}

// Under an address-space limit of 1 GiB, lag matrices beyond it are refused
// from their size before any output is emptied, and the process stays
// small: the limit counts, not the machine's physical memory.
TEST(ChainvarRefused, LagMatricesBeyondTheAddressSpaceLimit) {
#ifdef GRADEX_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under ulimit -v";
#endif
    struct Case {
        const char* lag;
        std::string message;
    };
    const Case cases[] = {
        {"100000000", "chainvar: lag 100000000 with G = 3, N = 4 needs 6.71 GiB for its lag matrices; this machine has "},
        {"20000000", "chainvar: lag 20000000 with G = 3, N = 4 needs 1.34 GiB for its lag matrices; this machine has "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lag);
        Folder run(kThreePoints);
        for (const char* name : {"tmp.out", "logvar.out", "var.out"})
            write_file(run.output() / name, kEarlier);
        const RunResult r = run_program(
            run.dir.path, {"/bin/sh", "-c", std::string("ulimit -v 1048576; exec '") + CHAINVAR_BIN + "' " + c.lag});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(" available (choose a lag small against N)\n"), std::string::npos) << r.err;
        for (const char* name : {"tmp.out", "logvar.out", "var.out"})
            EXPECT_EQ(read_file(run.output() / name), kEarlier) << name;
    }
    EXPECT_LT(children_peak_resident_kb(), 64 * 1024);
}

// Chains or a typed lag that never end (/dev/zero) are refused at their
// first word, within a small part of a 1 GiB address space.
TEST(ChainvarRefused, EndlessInputIsRefusedAtOnce) {
    std::string shown;
    for (int i = 0; i < 40; ++i)
        shown += "\\x00";
    shown += "...";
    const std::string limit =
#ifndef GRADEX_SANITIZED
        "ulimit -v 1048576; ";
#else
        "";
#endif
    struct Case {
        const char* name;
        bool endless_chains;
        const char* redirect;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"chains", true, " 0", 4,
         "output/uhat.out: number 1 (the number of grid points G): \"" + shown + "\" is not an integer"},
        {"typed lag", false, " < /dev/zero", 2,
         "standard input: \"" + shown + "\" is longer than 400 characters (expected the autocorrelation lag)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder run(kThreePoints);
        for (const char* name : {"tmp.out", "logvar.out", "var.out"})
            write_file(run.output() / name, kEarlier);
        if (c.endless_chains) {
            fs::remove(run.output() / "uhat.out");
            fs::create_symlink("/dev/zero", run.output() / "uhat.out");
        }
        const RunResult r = run_program(
            run.dir.path, {"/bin/sh", "-c", limit + "exec '" + CHAINVAR_BIN + "'" + c.redirect});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, "chainvar: " + c.message + "\n");
        for (const char* name : {"tmp.out", "logvar.out", "var.out"})
            EXPECT_EQ(read_file(run.output() / name), kEarlier) << name;
    }
#ifndef GRADEX_SANITIZED
    EXPECT_LT(children_peak_resident_kb(), 64 * 1024);
#endif
}

TEST(ChainvarRun, HelpAndVersionTouchNothing) {
    Folder run(kTwoPoints);
    const RunResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: chainvar [LAG]\n", 0), 0u);
    EXPECT_NE(help.out.find("divide the variance by 4 and the standard error by 2"), std::string::npos);
    const RunResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("chainvar ") + GRADEX_VERSION + "\n");
    EXPECT_FALSE(fs::exists(run.output() / "logvar.out"));
}

}  // namespace
