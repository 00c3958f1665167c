// gradex-mc refuses bad input with one line on standard error and its exit
// status, before it creates or truncates any output file.
#include <gtest/gtest.h>

#include <functional>

#include "run_support.hpp"

using namespace mixed_test;

namespace {

// The tests plant a known text in each of these beforehand, so a file that was emptied or
// rewritten shows up as a difference.
const char* const kOutputs[] = {"log.out", "eta.out", "tau.out", "theta.out", "gamma.out", "beta.out", "mu_sig.out"};

// Replaces the n-th whitespace-separated token (from 0) of a file.
void replace_token(const fs::path& p, int n, const std::string& with) {
    std::string text = read_file(p);
    std::size_t i = 0;
    for (int t = 0;; ++t) {
        i = text.find_first_not_of(" \t\n", i);
        // A fatal assertion leaves only this helper: a file with too few tokens marks the test
        // failed, but the caller goes on with the file unchanged.
        ASSERT_NE(i, std::string::npos);
        const std::size_t end = text.find_first_of(" \t\n", i);
        if (t == n) {
            // When the last token has no blank after it, end is npos and the huge count is cut at
            // the end of the text, so the replacement still works.
            text.replace(i, end - i, with);
            break;
        }
        i = end;
    }
    write_file(p, text);
}

// Drops the last token of a file.
void drop_last_token(const fs::path& p) {
    // Trailing blanks are skipped first, so "1 2 3\n" becomes "1 2 ". A file of one token becomes
    // empty.
    std::string text = read_file(p);
    const std::size_t end = text.find_last_not_of(" \t\n");
    const std::size_t start = text.find_last_of(" \t\n", end);
    write_file(p, text.substr(0, start == std::string::npos ? 0 : start + 1));
}

struct BadCase {
    const char* what;
    // Damages the complete small set in the given folder; it runs after the earlier outputs are
    // planted, so it may also remove their folder.
    std::function<void(const fs::path&)> change;
    std::vector<std::string> args;
    // 2 is for options and counts, 3 for an input that cannot be opened or read, 4 for bad
    // content, and 5 for an output that cannot be created.
    int status;
    std::string message;  // the whole of standard error, without "gradex-mc: " and the newline
};

const std::vector<std::string> kArgs = small_args("3");

// Works on its own copy, so kArgs stays as it is and calls can be nested to change two values. The
// index counts from 0 but the messages count from 1: with(kArgs, 1, "0") is reported as argument
// 2.
std::vector<std::string> with(std::vector<std::string> a, std::size_t i, const std::string& v) {
    a[i] = v;
    return a;
}

// For cases whose fault lies in the arguments alone.
void none(const fs::path&) {}

std::vector<BadCase> cases() {
    std::vector<BadCase> c;
    // The lambda must capture f by value, because it runs long after this loop has ended and a
    // reference would dangle.
    for (const char* f : kInputFiles)
        c.push_back({f, [f](const fs::path& d) { fs::remove(d / f); }, kArgs, 3,
                     std::string(f) + ": cannot open: No such file or directory"});
    // Opening a folder for reading succeeds on Linux and only the read fails, hence "read error"
    // here and not "cannot open".
    c.push_back({"ratings file is a folder",
                 [](const fs::path& d) {
                     fs::remove(d / "cr.txt");
                     fs::create_directory(d / "cr.txt");
                 },
                 kArgs, 3, "cr.txt: read error: Is a directory"});
    // The set has 6 examinees x 2 items x 3 raters = 36 ratings, with the rater changing fastest.
    // Token n belongs to examinee n / 6, item (n % 6) / 3, rater n % 3, so token 4 is examinee 0,
    // item 1, rater 1.
    c.push_back({"ratings end early", [](const fs::path& d) { drop_last_token(d / "cr.txt"); }, kArgs, 4,
                 "cr.txt: ended after 35 of 36 integers (examinee 5, item 1, rater 2)"});
    c.push_back({"rating not an integer", [](const fs::path& d) { replace_token(d / "cr.txt", 4, "1.0"); }, kArgs,
                 4, "cr.txt: examinee 0, item 1, rater 1: \"1.0\" is not an integer"});
    // Item 0 has three categories, 0..2, and 3 marks a missing rating, so 4 is the first value out
    // of range. Item 1 has four categories, so its limit is one higher.
    c.push_back({"rating above the missing code", [](const fs::path& d) { replace_token(d / "cr.txt", 2, "4"); },
                 kArgs, 4, "cr.txt: examinee 0, item 0, rater 2: rating 4 is outside 0..3 (3 marks a missing rating)"});
    c.push_back({"negative rating", [](const fs::path& d) { replace_token(d / "cr.txt", 33, "-1"); }, kArgs, 4,
                 "cr.txt: examinee 5, item 1, rater 0: rating -1 is outside 0..4 (4 marks a missing rating)"});
    // Each examinee takes three integers here, a label and two answers, 18 in all. Token 5 is
    // therefore the second answer of examinee 1, and token 3 that examinee's label.
    c.push_back({"answer above 2", [](const fs::path& d) { replace_token(d / "s1MCQRX.txt", 5, "3"); }, kArgs, 4,
                 "s1MCQRX.txt: examinee 1, multiple-choice item 1: answer 3 is outside 0..2 (2 marks a missing answer)"});
    c.push_back({"negative answer", [](const fs::path& d) { replace_token(d / "s1MCQRX.txt", 1, "-1"); }, kArgs, 4,
                 "s1MCQRX.txt: examinee 0, multiple-choice item 0: answer -1 is outside 0..2 (2 marks a missing "
                 "answer)"});
    c.push_back({"label not an integer", [](const fs::path& d) { replace_token(d / "s1MCQRX.txt", 3, "A102"); },
                 kArgs, 4, "s1MCQRX.txt: examinee 1, label: \"A102\" is not an integer"});
    // The control bytes must come back as visible \x text, so that a damaged file cannot send
    // commands to the terminal that shows the message.
    c.push_back({"escape sequence as a label",
                 [](const fs::path& d) { replace_token(d / "s1MCQRX.txt", 3, "\x1b]0;x\x07"); }, kArgs, 4,
                 "s1MCQRX.txt: examinee 1, label: \"\\x1b]0;x\\x07\" is not an integer"});
    // The explicit length of 4 keeps the bytes after the NUL, which a plain C string would drop. A
    // reader that stopped at the NUL would accept this entry as 1.
    c.push_back({"NUL inside a design entry",
                 [](const fs::path& d) { replace_token(d / "s1designfull.txt", 2, std::string("1\0e9", 4)); }, kArgs,
                 4, "s1designfull.txt: row 1, column 0: \"1\\x00e9\" is not a number"});
    c.push_back({"NUL inside a rating",
                 [](const fs::path& d) { replace_token(d / "cr.txt", 4, std::string("0\0", 2)); }, kArgs, 4,
                 "cr.txt: examinee 0, item 1, rater 1: \"0\\x00\" is not an integer"});
    // The message quotes only the first 40 characters of the 5000 and adds "...", which keeps the
    // line short whatever the file holds.
    c.push_back({"endless label", [](const fs::path& d) { replace_token(d / "s1MCQRX.txt", 3, std::string(5000, '7')); },
                 kArgs, 4, "s1MCQRX.txt: examinee 1, label: \"" + std::string(40, '7') + "...\" is not an integer"});
    c.push_back({"answers end early", [](const fs::path& d) { drop_last_token(d / "s1MCQRX.txt"); }, kArgs, 4,
                 "s1MCQRX.txt: ended after 17 of 18 integers (examinee 5, multiple-choice item 1)"});
    // The design is 3 x 2 and stored row by row, so token 2 opens row 1. The three files after it
    // are 2 x 2, where token 3 is row 1, column 1.
    c.push_back({"design entry not a number", [](const fs::path& d) { replace_token(d / "s1designfull.txt", 2, "one"); },
                 kArgs, 4, "s1designfull.txt: row 1, column 0: \"one\" is not a number"});
    c.push_back({"cross product ends early", [](const fs::path& d) { drop_last_token(d / "s1dXTX.txt"); }, kArgs, 4,
                 "s1dXTX.txt: ended after 3 of 4 numbers (row 1, column 1)"});
    // 1e999 has the form of a number but exceeds the range of a double. It must be refused like a
    // word, and so must nan below, or a value that is not finite would enter the matrices.
    c.push_back({"inverse entry overflows", [](const fs::path& d) { replace_token(d / "s1dXTXI.txt", 1, "1e999"); },
                 kArgs, 4, "s1dXTXI.txt: row 0, column 1: \"1e999\" is not a number"});
    c.push_back({"factor entry nan", [](const fs::path& d) { replace_token(d / "s1dCDXTXI.txt", 3, "nan"); }, kArgs,
                 4, "s1dCDXTXI.txt: row 1, column 1: \"nan\" is not a number"});
    c.push_back({"no examinees", none, with(kArgs, 1, "0"), 2, "nresp (argument 2): 0 is below 1"});
    c.push_back({"one category", none, with(kArgs, 4, "1"), 2, "ncat of item 1 (argument 5): 1 is below 2"});
    c.push_back({"negative rater count", none, with(kArgs, 5, "-3"), 2, "nrater (argument 6): -3 is below 0"});
    c.push_back({"negative item count", none, with(kArgs, 6, "-2"), 2, "nmc (argument 7): -2 is below 0"});
    c.push_back({"negative sweep count", none, with(kArgs, 9, "-1"), 2, "nsim (argument 10): -1 is below 0"});
    // Written out in full because the number of arguments depends on nquest: with -1 no category
    // counts follow, so the rater count 3 comes next.
    c.push_back({"negative rated item count",
                 none,
                 {"cr.txt", "6", "-1", "3", "2", "3", "2", "3"},
                 2,
                 "nquest (argument 3): -1 is below 0"});
    // Two rows less two columns leave 0 degrees of freedom; the smallest design allowed with two
    // columns has three rows.
    c.push_back({"no residual degree of freedom", none, with(with(kArgs, 7, "2"), 8, "2"), 2,
                 "drow (argument 8) must exceed dcol (argument 9): the rater regression needs a residual degree of "
                 "freedom, but the design is 2 x 2"});
    // Every count fits an int by itself, but 2000000000 x (0 + 2000) is 4 x 10^12, so the product
    // has to be checked in a wider type.
    c.push_back({"tables too large for the run", none, {"cr.txt", "2000000000", "0", "3", "2000", "3", "2", "1"}, 2,
                 "the run is too large: nresp x (nquest + nmc) responses exceed 2147483647"});
    c.push_back({"no output folder", [](const fs::path& d) { fs::remove_all(d / "linout"); }, kArgs, 5,
                 "linout: no such directory (create it before the run)"});
    return c;
}

}  // namespace

TEST(MixedBadInput, RefusedWithItsStatusAndEarlierOutputsUntouched) {
    for (const BadCase& c : cases()) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        put_small_set(dir.path);
        for (const char* f : kOutputs)
            write_file(dir.path / "linout" / f, std::string("earlier ") + f + "\n");
        // Must follow the planting above: one case removes linout, and writing into it afterwards
        // would fail.
        c.change(dir.path);
        const RunResult r = run_mc(dir.path, c.args);
        EXPECT_EQ(r.status, c.status);
        // Compares the whole of standard error, so a second line or a stray warning fails the case
        // too.
        EXPECT_EQ(r.err, "gradex-mc: " + c.message + "\n");
        // Options, counts and outputs that cannot be created are refused
        // before the run summary; input faults after it.
        if (c.status == 2 || c.status == 5) {
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_EQ(r.out.rfind("Data in cr.txt\n", 0), 0u) << r.out;
        }
        // The case without an output folder has nothing left to compare.
        if (fs::exists(dir.path / "linout")) {
            for (const char* f : kOutputs)
                EXPECT_EQ(out_file(dir.path, f), std::string("earlier ") + f + "\n") << f;
        }
    }
}

TEST(MixedBadInput, OutputFileThatCannotBeCreated) {
    ScratchDir dir;
    put_small_set(dir.path);
    // eta.out comes after log.out: every file is checked before any is emptied.
    write_file(dir.path / "linout" / "log.out", "earlier\n");
    // A folder in the place of the file blocks its creation even for root, whom file permissions
    // would not stop.
    fs::create_directory(dir.path / "linout" / "eta.out");
    const RunResult r = run_mc(dir.path, kArgs);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.err, "gradex-mc: linout/eta.out: cannot create: Is a directory\n");
    EXPECT_EQ(read_file(dir.path / "linout" / "log.out"), "earlier\n");
}

TEST(MixedBadInput, InconsistentDesignFilesWarnAndTheRunGoesOn) {
    ScratchDir dir;
    put_small_set(dir.path);
    // The identity matrix breaks two relations at once, with X'X and with the Cholesky factor, so
    // both warnings are expected from this one change.
    write_file(dir.path / "s1dXTXI.txt", "1 0\n0 1\n");
    const RunResult r = run_mc(dir.path, kArgs);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("gradex-mc: warning: s1dXTXI.txt is not the inverse of X'X"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("gradex-mc: warning: s1dCDXTXI.txt times its transpose is not s1dXTXI.txt"),
              std::string::npos)
        << r.err;
    // Shows that the sweeps were still carried out after the warnings.
    EXPECT_EQ(split_lines(out_file(dir.path, "eta.out")).size(), 3u);

    // The shipped files agree: no warning.
    put_small_set(dir.path);
    EXPECT_EQ(run_mc(dir.path, kArgs).err, "");
}

// A closed standard stream is never taken for an output file: a closed
// standard output fails its first write (the run summary) before linout is
// touched, and with standard error closed a failed write's message lands in
// no output file.
TEST(MixedBadInput, ClosedStandardStreams) {
    // exec replaces the shell, so the status is the program's own. The quotes protect blanks in
    // its path; the arguments are joined unquoted and must stay plain words.
    std::string command = std::string("exec '") + GRADEX_MC_BIN + "'";
    for (const std::string& a : kArgs)
        command += " " + a;
    {
        ScratchDir dir;
        put_small_set(dir.path);
        for (const char* f : kOutputs)
            write_file(dir.path / "linout" / f, std::string("earlier ") + f + "\n");
        // With descriptor 1 closed, the next file opened could be given that number and receive
        // whatever is printed to standard output. Status 6 with every planted text intact shows
        // that this did not happen.
        const RunResult r = run_program(dir.path, {"/bin/sh", "-c", command + " >&-"});
        EXPECT_EQ(r.status, 6);
        EXPECT_EQ(r.err, "gradex-mc: standard output: write failed: Bad file descriptor\n");
        for (const char* f : kOutputs)
            EXPECT_EQ(out_file(dir.path, f), std::string("earlier ") + f + "\n") << f;
    }
    {
        ScratchDir dir;
        put_small_set(dir.path);
        // Writes to /dev/full fail as on a full disk, which forces an error message while
        // descriptor 2 is closed. Were log.out to hold that number, the message would land in it.
        fs::create_symlink("/dev/full", dir.path / "linout" / "theta.out");
        const RunResult r = run_program(dir.path, {"/bin/sh", "-c", command + " 2>&-"});
        EXPECT_EQ(r.status, 6);
        EXPECT_EQ(r.err, "");
        const std::string log = out_file(dir.path, "log.out");
        EXPECT_EQ(log.find("write failed"), std::string::npos) << log;
        EXPECT_EQ(log.rfind("Program started at ", 0), 0u) << log;
    }
}

// A ratings file that never ends (a link to /dev/zero) is refused at its
// first token, within a small part of a 1 GiB address space.
TEST(MixedBadInput, EndlessRatingsFileIsRefusedAtOnce) {
    ScratchDir dir;
    put_small_set(dir.path);
    write_file(dir.path / "linout" / "theta.out", "earlier\n");
    fs::remove(dir.path / "cr.txt");
    // /dev/zero yields NUL bytes without end and never a blank, so the first token would grow
    // until memory ran out if its length had no limit.
    fs::create_symlink("/dev/zero", dir.path / "cr.txt");
    std::string command = std::string("exec '") + GRADEX_MC_BIN + "'";
    for (const std::string& a : kArgs)
        command += " " + a;
#ifndef GRADEX_SANITIZED
    // ulimit -v counts in KiB, so 1048576 is 1 GiB. It must come before exec, as the program
    // inherits the limit from the shell.
    command = "ulimit -v 1048576; " + command;
#endif
    const RunResult r = run_program(dir.path, {"/bin/sh", "-c", command});
    std::string shown;
    // The 40 characters quoted are all NUL and each is shown as four, so the quoted part is 160
    // characters long before the "...".
    for (int i = 0; i < 40; ++i)
        shown += "\\x00";
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "gradex-mc: cr.txt: examinee 0, item 0, rater 0: \"" + shown + "...\" is not an integer\n");
    EXPECT_EQ(out_file(dir.path, "theta.out"), "earlier\n");
#ifndef GRADEX_SANITIZED
    // 64 MiB, a sixteenth of the address space allowed above.
    EXPECT_LT(children_peak_resident_kb(), 64 * 1024);
#endif
}

// Counts that would fill memory before any number is read: an input file
// too small for its counts is found short first, and a run whose tables
// would not fit is refused from the counts (status 2), each within a small
// part of a 1 GiB address space and with the earlier results untouched.
// The category limit is the kernel's maxncat x maxncat entries and the
// memory, so 1290 categories and more run where they fit.
TEST(MixedBadInput, CountsBeyondMemoryAreRefusedBeforeAnyTable) {
#ifdef GRADEX_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under ulimit -v";
#endif
    struct Case {
        const char* what;
        std::string args;  // after the program word
        int status;
        std::string message;  // the whole line, or its start for the memory refusals
    };
    // The first case expects 1 x (1 + 2147483646) = 2147483647 integers, the largest int. The two
    // design cases read the shipped 3 x 2 file as a single column, so its 6 numbers end at row 6.
    // The last two need tables of maxncat x maxncat entries, 25 million for 5000 categories. The
    // 20 MiB limit is 20 / 1024 = 0.0195 GiB, below the 0.0237 GiB needed, though the address
    // space would hold it.
    const Case cases[] = {
        {"two billion multiple-choice items", "cr.txt 1 0 0 2147483646 1 0 1", 4,
         "gradex-mc: s1MCQRX.txt: ended after 2 of 2147483647 integers (examinee 0, multiple-choice item 1)"},
        {"ten million design rows", "cr.txt 1 0 0 0 10000000 1 1", 4,
         "gradex-mc: s1designfull.txt: ended after 6 of 10000000 numbers (row 6, column 0)"},
        {"the most design rows", "cr.txt 1 0 0 0 2147483647 1 1", 4,
         "gradex-mc: s1designfull.txt: ended after 6 of 2147483647 numbers (row 6, column 0)"},
        {"5000 categories", "cr.txt 6 2 5000 4 3 2 3 2 1", 2,
         "gradex-mc: the run needs 2.25 GiB for its tables (the most for the rating kernels); "},
        {"a limit of 20 MiB", "--max-memory 20 cr.txt 6 2 300 4 3 2 3 2 1", 2,
         "gradex-mc: the run needs 0.0237 GiB for its tables (the most for the rating kernels); 0.0195 GiB is the "
         "--max-memory limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        put_small_set(dir.path);
        // Only the first case has this count. The shipped file holds 18 integers and could not
        // give the "2 of 2147483647" its message expects.
        if (c.args.find("2147483646") != std::string::npos)
            write_file(dir.path / "s1MCQRX.txt", "1 0\n");  // one examinee's label and one answer
        for (const char* f : kOutputs)
            write_file(dir.path / "linout" / f, std::string("earlier ") + f + "\n");
        const RunResult r = run_program(
            dir.path, {"/bin/sh", "-c", std::string("ulimit -v 1048576; exec '") + GRADEX_MC_BIN + "' " + c.args});
        EXPECT_EQ(r.status, c.status);
        // Only the start is compared, because the amount of memory available differs between
        // machines. The line count and the ending are checked separately below.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
        if (c.message.ends_with("; ")) {
            EXPECT_TRUE(r.err.ends_with(" is available (--max-memory MB sets the limit)\n")) << r.err;
        }
        for (const char* f : kOutputs)
            EXPECT_EQ(out_file(dir.path, f), std::string("earlier ") + f + "\n") << f;
    }
    // Read before the next run, which does build its tables and would raise the peak.
    EXPECT_LT(children_peak_resident_kb(), 64 * 1024);

    // 1290 categories (kernels of 1290 x 1290) fit the limit and run.
    ScratchDir dir;
    put_small_set(dir.path);
    // Only item 0 gets 1290 categories, which widens its range from 0..3 to 0..1290, so the
    // shipped ratings remain valid. 1290 x 1290 is 1664100 entries, about a fifteenth of the 5000
    // case.
    const RunResult r = run_program(dir.path, {"/bin/sh", "-c", std::string("ulimit -v 1048576; exec '") +
                                                                    GRADEX_MC_BIN + "' cr.txt 6 2 1290 4 3 2 3 2 1"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// An output file that cannot be created is found before the run summary.
TEST(MixedBadInput, OutputThatCannotBeCreatedIsFoundBeforeTheSummary) {
    ScratchDir dir;
    put_small_set(dir.path);
    write_file(dir.path / "linout" / "log.out", "earlier\n");
    fs::create_directory(dir.path / "linout" / "theta.out");
    const RunResult r = run_mc(dir.path, kArgs);
    EXPECT_EQ(r.status, 5);
    // The empty output is the point here: had the summary come first, its "Data in cr.txt" line
    // would be on standard output.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "gradex-mc: linout/theta.out: cannot create: Is a directory\n");
    // log.out can be created, so its old text shows that no output is emptied until theta.out has
    // been checked as well.
    EXPECT_EQ(read_file(dir.path / "linout" / "log.out"), "earlier\n");
}
