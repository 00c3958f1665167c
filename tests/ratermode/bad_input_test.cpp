#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "run_helpers.hpp"

namespace {

// A valid small set: 12 examinees, items with 3 and 4 categories, 8 raters,
// 2 modes. Scores of item 0 are indexed (examinee * 2 + 0) * 8 + rater.
Fixture small() {
    Fixture f;
    f.nresp = 12;
    f.ncat = {3, 4};
    f.nsim = 2;
    return f;
}

// Replaces the integer at index i (0-based over the whole file) by text.
std::string replace_token(const std::string& data, long i, const std::string& text) {
    std::string out;
    long n = 0;
    std::size_t p = 0;
    while (p < data.size()) {
        if (std::isspace(static_cast<unsigned char>(data[p]))) {
            out += data[p++];
            continue;
        }
        std::size_t e = p;
        while (e < data.size() && !std::isspace(static_cast<unsigned char>(data[e])))
            ++e;
        out += (n == i) ? text : data.substr(p, e - p);
        ++n;
        p = e;
    }
    return out;
}

// The first n integers of the file.
std::string first_tokens(const std::string& data, long n) {
    std::string out;
    long seen = 0;
    std::size_t p = 0;
    while (p < data.size() && seen < n) {
        while (p < data.size() && std::isspace(static_cast<unsigned char>(data[p])))
            out += data[p++];
        std::size_t e = p;
        while (e < data.size() && !std::isspace(static_cast<unsigned char>(data[e])))
            ++e;
        out += data.substr(p, e - p);
        ++seen;
        p = e;
    }
    return out;
}

struct BadCase {
    const char* what;
    std::string data;               // data.txt contents
    std::vector<std::string> args;  // after the program word
    int status;
    std::string message;            // the one line on standard error
    bool has_outputr = true;
};

std::vector<BadCase> bad_cases() {
    const Fixture f = small();
    const std::string ok = f.data();
    const long block = 12L * 2 * 8;  // integers per block
    // Examinee 3, item 1, rater 2 is at (3 * 2 + 1) * 8 + 2 in each block.
    const long at = (3 * 2 + 1) * 8 + 2;
    auto with = [&](std::vector<std::string> a, std::size_t i, const std::string& v) {
        a[i] = v;
        return a;
    };
    const auto args = f.args();
    // Rater 4 first scores item 0 for examinee 1 (rater (1 + 3) % 8), score 2.
    std::string unmoded = ok;
    for (int r = 0; r < 12; ++r)
        unmoded = replace_token(unmoded, block + (r * 2 + 0) * 8 + 4, "0");
    // A present score with mode code 0 elsewhere in a coded pair is fine; a
    // pair with scores and never a code is not.
    return {
        {"missing file", "", with(args, 0, "absent.txt"), 3,
         "gradex: absent.txt: cannot open: No such file or directory"},
        {"folder as data file", "", with(args, 0, "outputr"), 3, "gradex: outputr: read error: Is a directory"},
        {"short file", first_tokens(ok, block + 100), args, 4,
         "gradex: data.txt: ended after 292 of 384 integers (mode codes, examinee 6, item 0, rater 4)"},
        {"empty file", "", args, 4,
         "gradex: data.txt: ended after 0 of 384 integers (scores, examinee 0, item 0, rater 0)"},
        {"word in scores", replace_token(ok, at, "x"), args, 4,
         "gradex: data.txt: scores, examinee 3, item 1, rater 2: \"x\" is not an integer"},
        {"escape sequence in scores", replace_token(ok, at, "\x1b[31m"), args, 4,
         "gradex: data.txt: scores, examinee 3, item 1, rater 2: \"\\x1b[31m\" is not an integer"},
        {"NUL inside a score", replace_token(ok, at, std::string("0\0junk", 6)), args, 4,
         "gradex: data.txt: scores, examinee 3, item 1, rater 2: \"0\\x00junk\" is not an integer"},
        {"token starting with NUL", replace_token(ok, at, std::string("\0" "1", 2)), args, 4,
         "gradex: data.txt: scores, examinee 3, item 1, rater 2: \"\\x001\" is not an integer"},
        {"endless token", replace_token(ok, at, std::string(100000, '1')), args, 4,
         "gradex: data.txt: scores, examinee 3, item 1, rater 2: \"" + std::string(40, '1') +
             "...\" is not an integer"},
        {"newline in the file name", "", with(args, 0, "da\nta.txt"), 3,
         "gradex: da\\nta.txt: cannot open: No such file or directory"},
        {"decimal in mode codes", replace_token(ok, block + at, "1.0"), args, 4,
         "gradex: data.txt: mode codes, examinee 3, item 1, rater 2: \"1.0\" is not an integer"},
        {"score above the missing code", replace_token(ok, at, "5"), args, 4,
         "gradex: data.txt: scores, examinee 3, item 1, rater 2: score 5 is outside 0..4 (4 means no "
         "score)"},
        {"negative score", replace_token(ok, at, "-1"), args, 4,
         "gradex: data.txt: scores, examinee 3, item 1, rater 2: score -1 is outside 0..4 (4 means no "
         "score)"},
        {"mode code above nmode", replace_token(ok, block + at, "3"), args, 4,
         "gradex: data.txt: mode codes, examinee 3, item 1, rater 2: mode code 3 is outside 0..2"},
        {"scored pair without a mode", unmoded, args, 4,
         "gradex: data.txt: scores, examinee 1, item 0, rater 4: score 2 is present but no examinee has "
         "a nonzero mode code for item 0 and rater 4"},
        {"no examinees", ok, with(args, 1, "0"), 2, "gradex: nresp (argument 2): 0 is below 1"},
        {"no items", ok, {"data.txt", "12", "0", "8", "2", "2"}, 2, "gradex: nquest (argument 3): 0 is below 1"},
        {"one category", ok, with(args, 3, "1"), 2, "gradex: ncat of item 0 (argument 4): 1 is below 2"},
        {"seven raters", ok, with(args, 5, "7"), 2,
         "gradex: nrater (argument 6): 7 is below 8 (raters 0 to 6 form the first rater group, 7 onwards the "
         "second)"},
        {"no modes", ok, with(args, 6, "0"), 2, "gradex: nmode (argument 7): 0 is below 1"},
        {"negative sweeps", ok, with(args, 7, "-1"), 2, "gradex: nsim (argument 8): -1 is below 0"},
        {"kernel too large to index", ok, with(args, 3, "50000"), 2,
         "gradex: the run is too large: maxncat x maxncat kernel entries exceed 2147483647"},
        {"too many modes", ok, with(args, 6, "2147483647"), 2,
         "gradex: the run is too large: nrater x (nmode + 1) x maxncat kernel rows exceed 2147483647"},
        {"no outputr", ok, args, 5, "gradex: outputr: no such directory (create it before the run)", false},
    };
}

TEST(RatermodeBadInput, EachCaseIsRefusedWithOneLineAndEarlierResultsSurvive) {
    for (const BadCase& c : bad_cases()) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        if (!c.data.empty() || std::string(c.what) == "empty file")
            write_file(dir.path / "data.txt", c.data);
        if (c.has_outputr) {
            std::filesystem::create_directory(dir.path / "outputr");
            for (const char* name : {"log.out", "theta.out", "gamma.out", "beta.out", "mu_sig_rater.out", "mode.out"})
                write_file(dir.path / "outputr" / name, std::string("earlier ") + name + "\n");
        }
        const RunResult r = run_gradex(dir.path, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.message + "\n");
        // Options, counts and outputs that cannot be created are refused
        // before the run summary; input faults after it.
        if (c.status == 2 || c.status == 5) {
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_EQ(r.out.rfind("Data in " + c.args[0] + "\n", 0), 0u) << r.out;
        }
        if (c.has_outputr) {
            for (const char* name : {"log.out", "theta.out", "gamma.out", "beta.out", "mu_sig_rater.out", "mode.out"})
                EXPECT_EQ(read_file(dir.path / "outputr" / name), std::string("earlier ") + name + "\n") << name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir.path / "outputr"));
        }
    }
}

TEST(RatermodeBadInput, TheSameFilesRunOnceRepaired) {
    // The valid set behind the table runs, and so do the accepted mode code
    // forms: a present score coded 0 in a coded pair, a missing score coded.
    const Fixture f = small();
    const long block = 12L * 2 * 8;
    const std::string ok = f.data();
    // Examinee 0 scores item 0 by raters 0 and 3 only: rater 5 gave no score.
    const std::string forms[] = {ok, replace_token(ok, block + 0, "0"), replace_token(ok, block + 5, "2")};
    for (const std::string& data : forms) {
        ScratchDir dir;
        std::filesystem::create_directory(dir.path / "outputr");
        write_file(dir.path / "data.txt", data);
        const RunResult r = run_gradex(dir.path, f.args());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(split_lines(read_file(dir.path / "outputr" / "mode.out")).size(), 2u);
    }
}

}  // namespace

namespace {

// A closed standard stream is never taken for an output file: a closed
// standard output fails its first write (the run summary) before outputr
// is touched, and with standard error closed a failed write's message
// lands in no output file.
TEST(RatermodeBadInput, ClosedStandardStreams) {
    const Fixture f = small();
    std::string command = std::string("exec '") + GRADEX_BIN + "'";
    for (const std::string& a : f.args())
        command += " " + a;
    const char* const outputs[] = {"log.out", "theta.out", "gamma.out", "beta.out", "mu_sig_rater.out", "mode.out"};
    {
        ScratchDir dir;
        write_file(dir.path / "data.txt", f.data());
        std::filesystem::create_directory(dir.path / "outputr");
        for (const char* name : outputs)
            write_file(dir.path / "outputr" / name, std::string("earlier ") + name + "\n");
        const RunResult r = run_program(dir.path, {"/bin/sh", "-c", command + " >&-"});
        EXPECT_EQ(r.status, 6);
        EXPECT_EQ(r.err, "gradex: standard output: write failed: Bad file descriptor\n");
        for (const char* name : outputs)
            EXPECT_EQ(read_file(dir.path / "outputr" / name), std::string("earlier ") + name + "\n") << name;
    }
    {
        ScratchDir dir;
        write_file(dir.path / "data.txt", f.data());
        std::filesystem::create_directory(dir.path / "outputr");
        std::filesystem::create_symlink("/dev/full", dir.path / "outputr" / "theta.out");
        const RunResult r = run_program(dir.path, {"/bin/sh", "-c", command + " 2>&-"});
        EXPECT_EQ(r.status, 6);
        EXPECT_EQ(r.err, "");
        const std::string log = read_file(dir.path / "outputr" / "log.out");
        EXPECT_EQ(log.find("write failed"), std::string::npos) << log;
        EXPECT_EQ(log.rfind("Program started at ", 0), 0u) << log;
    }
}

}  // namespace

namespace {

// "\x00" forty times and "...": the start of a token of NUL bytes.
std::string shown_nul_token() {
    std::string s;
    for (int i = 0; i < 40; ++i)
        s += "\\x00";
    return s + "...";
}

// A data file that never ends (a link to /dev/zero) is refused at its first
// token, within a small part of a 1 GiB address space.
TEST(RatermodeBadInput, EndlessDataFileIsRefusedAtOnce) {
    const Fixture f = small();
    ScratchDir dir;
    std::filesystem::create_directory(dir.path / "outputr");
    write_file(dir.path / "outputr" / "theta.out", "earlier\n");
    std::filesystem::create_symlink("/dev/zero", dir.path / "data.txt");
    std::string command = std::string("exec '") + GRADEX_BIN + "'";
    for (const std::string& a : f.args())
        command += " " + a;
#ifndef GRADEX_SANITIZED
    command = "ulimit -v 1048576; " + command;
#endif
    const RunResult r = run_program(dir.path, {"/bin/sh", "-c", command});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "gradex: data.txt: scores, examinee 0, item 0, rater 0: \"" + shown_nul_token() +
                         "\" is not an integer\n");
    EXPECT_EQ(read_file(dir.path / "outputr" / "theta.out"), "earlier\n");
#ifndef GRADEX_SANITIZED
    EXPECT_LT(children_peak_resident_kb(), 64 * 1024);
#endif
}

}  // namespace

namespace {

// Counts that would fill memory before any number is read: a data file too
// small for its counts is found short first, and a run whose tables would
// not fit is refused from the counts (status 2), each within a small part
// of a 1 GiB address space and with the earlier results untouched.
TEST(RatermodeBadInput, CountsBeyondMemoryAreRefusedBeforeAnyTable) {
#ifdef GRADEX_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under ulimit -v";
#endif
    const std::string tiny = "0 1 2 2 2 2 2 2\n1 1 1 1 1 1 1 1\n";  // 1 examinee, 1 item, 8 raters
    const std::string kernels = "gradex: the run needs ";
    std::string every_rating_given;  // 2500 examinees x 10 items x 10 raters, scores then modes
    for (int i = 0; i < 2 * 2500 * 10 * 10; ++i)
        every_rating_given += "1 ";
    struct Case {
        const char* what;
        std::string data;
        std::string args;  // after the program word
        int status;
        std::string message;  // the whole line, or its start for the memory refusals
    };
    const Case cases[] = {
        {"a hundred million raters, one number", "0\n", "data.txt 1 1 2 100000000 1 0", 4,
         "gradex: data.txt: ended after 1 of 200000000 integers (scores, examinee 0, item 0, rater 1)"},
        {"the most raters, one number", "0\n", "data.txt 1 1 2 536870911 1 0", 4,
         "gradex: data.txt: ended after 1 of 1073741822 integers (scores, examinee 0, item 0, rater 1)"},
        {"the most examinees, one number", "0\n", "data.txt 268435455 1 2 8 1 0", 4,
         "gradex: data.txt: ended after 1 of 4294967280 integers (scores, examinee 0, item 0, rater 1)"},
        {"3000 categories", tiny, "data.txt 1 1 3000 8 1 3", 2,
         kernels + "3.23 GiB for its tables (the most for the rating kernels); "},
        {"46340 categories", tiny, "data.txt 1 1 46340 8 1 3", 2,
         kernels + "768 GiB for its tables (the most for the rating kernels); "},
        {"89478484 modes", tiny, "data.txt 1 1 2 8 89478484 3", 2,
         kernels + "128 GiB for its tables (the most for the rating kernels); "},
        {"a limit of 20 MiB", tiny, "--max-memory 20 data.txt 1 1 300 8 1 1", 2,
         "gradex: the run needs 0.0478 GiB for its tables (the most for the rating kernels); 0.0195 GiB is the "
         "--max-memory limit"},
        // Every one of 250,000 possible ratings given: the tables fit the
        // limit, the rater moves' cells of the ratings, counted once they
        // are read, do not.
        {"a limit of 20 MiB, every rating given", every_rating_given,
         "--max-memory 20 data.txt 2500 10 2 2 2 2 2 2 2 2 2 2 10 1 5", 2,
         "gradex: the run needs 0.0229 GiB for its tables (the most for the rating cells); 0.0195 GiB is the "
         "--max-memory limit"},
    };
    const char* const outputs[] = {"log.out", "theta.out", "gamma.out", "beta.out", "mu_sig_rater.out", "mode.out"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        write_file(dir.path / "data.txt", c.data);
        std::filesystem::create_directory(dir.path / "outputr");
        for (const char* name : outputs)
            write_file(dir.path / "outputr" / name, std::string("earlier ") + name + "\n");
        const RunResult r = run_program(
            dir.path, {"/bin/sh", "-c", std::string("ulimit -v 1048576; exec '") + GRADEX_BIN + "' " + c.args});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
        if (c.message.ends_with("; ")) {
            EXPECT_TRUE(r.err.ends_with(" is available (--max-memory MB sets the limit)\n")) << r.err;
        }
        for (const char* name : outputs)
            EXPECT_EQ(read_file(dir.path / "outputr" / name), std::string("earlier ") + name + "\n") << name;
    }
    EXPECT_LT(children_peak_resident_kb(), 64 * 1024);

    // Under the same limit a run that fits runs.
    ScratchDir dir;
    write_file(dir.path / "data.txt", tiny);
    std::filesystem::create_directory(dir.path / "outputr");
    const RunResult r = run_program(
        dir.path, {"/bin/sh", "-c", std::string("ulimit -v 1048576; exec '") + GRADEX_BIN + "' data.txt 1 1 300 8 1 1"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// An output file that cannot be created is found before the run summary:
// the refused run prints nothing and empties nothing.
TEST(RatermodeBadInput, OutputThatCannotBeCreatedIsFoundBeforeTheSummary) {
    const Fixture f = small();
    ScratchDir dir;
    write_file(dir.path / "data.txt", f.data());
    std::filesystem::create_directory(dir.path / "outputr");
    write_file(dir.path / "outputr" / "log.out", "earlier\n");
    std::filesystem::create_directory(dir.path / "outputr" / "theta.out");
    const RunResult r = run_gradex(dir.path, f.args());
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "gradex: outputr/theta.out: cannot create: Is a directory\n");
    EXPECT_EQ(read_file(dir.path / "outputr" / "log.out"), "earlier\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "outputr" / "gamma.out"));
}

}  // namespace
