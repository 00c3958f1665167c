/*
 * Runs the gradex program as a child process and checks what a user would see: exit status, the
 * two output streams and the files under outputr. A test describes its data with a Fixture, lets
 * RunFolder lay out a working folder, calls run_gradex and then reads the results back as text.
 * Numbers are checked both as printed text and as values, so tolerances follow from the six
 * printed digits. Tests that provoke a failure must plant their obstacle in outputr after
 * RunFolder is built and before the program starts.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "calendar_line.hpp"
#include "run_helpers.hpp"

namespace {

// A field of a draw file is a number in the %g form with 6 digits.
bool is_g6(const std::string& field) {
    if (field.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    // strtod stops at the first character it cannot use, so text left over, as in "1.5x", means
    // the field is not a plain number.
    if (*end != '\0')
        return false;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    // Printing the value again must give the same text: "1.50" fails because it comes back as
    // "1.5", and "1234567" because it comes back as "1.23457e+06".
    return field == buf;
}

// Fields of a line in which every value is followed by sep; fails the test
// when the line does not end with sep.
std::vector<double> terminated_values(const std::string& line, char sep) {
    std::vector<double> values;
    EXPECT_FALSE(line.empty());
    // EXPECT_FALSE records the failure but does not stop the function, and back() on an empty
    // string is undefined, so leave here.
    if (line.empty())
        return values;
    EXPECT_EQ(line.back(), sep) << "line must end with the separator: [" << line << "]";
    std::vector<std::string> fields = split_on(line, sep);
    EXPECT_EQ(fields.back(), "");
    // The closing separator yields one empty field after the last value. Dropping it makes the
    // size of the result the number of values: "0\t" gives one value, not two.
    fields.pop_back();
    for (const std::string& f : fields) {
        EXPECT_TRUE(is_g6(f)) << "[" << f << "] in [" << line << "]";
        values.push_back(std::strtod(f.c_str(), nullptr));
    }
    return values;
}

// The run summary that both standard output and the log carry.
std::string summary(const Fixture& f) {
    // The file name is the default of Fixture::args(), so a run with another name would not match
    // this text.
    std::string s = "Data in data.txt\n" + std::to_string(f.nresp) + " Responses on\n" + std::to_string(f.nquest()) +
                    " Questions by\n" + std::to_string(f.nrater) + " Raters scored\nin " + std::to_string(f.nmode) +
                    " Modes\n";
    for (int c : f.ncat)
        s += "0-" + std::to_string(c - 1) + "\n";
    return s + std::to_string(f.nsim) + " Simulations\n";
}

// How many monitored examinees exist in a data set of nresp. Examinee numbers start at 0, so e
// exists when e < nresp: 430 gives 5, 60 gives 1 (examinee 51) and 40 gives 0.
int monitored_present(int nresp) {
    int n = 0;
    for (int e : {419, 394, 285, 367, 51})
        n += e < nresp;
    return n;
}

TEST(RatermodeEndToEnd, EveryFileHasItsShapeAndEverySweepKeepsTheConstraints) {
    std::vector<Fixture> cases(3);
    // nresp stays at the default 430, the one case here in which all five monitored examinees
    // exist. The two-category item also exercises the step that is fixed at 0.
    cases[0].ncat = {2, 3, 5};  // three items of different lengths, eight raters, one mode
    cases[0].nmode = 1;
    cases[0].nsim = 6;
    cases[1].nresp = 60;  // only examinee 51 of the monitored ones exists
    cases[1].ncat = {4, 6};
    cases[1].nrater = 11;
    cases[1].nmode = 2;
    cases[1].nsim = 5;
    cases[2].nresp = 40;  // none of them exists: empty theta lines
    cases[2].ncat = {3};
    cases[2].nrater = 9;
    cases[2].nmode = 3;
    cases[2].nsim = 2;
    for (const Fixture& f : cases) {
        SCOPED_TRACE("nresp " + std::to_string(f.nresp) + ", nquest " + std::to_string(f.nquest()));
        RunFolder run(f);
        const RunResult r = run_gradex(run.dir.path, f.args());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");

        const auto theta = run.lines("theta.out");
        ASSERT_EQ(theta.size(), static_cast<std::size_t>(f.nsim));
        for (const std::string& line : theta) {
            const int n = monitored_present(f.nresp);
            if (n == 0) {
                EXPECT_EQ(line, "");
                continue;
            }
            // Blanks only separate the values here and none follows the last, so
            // terminated_values, which insists on a closing separator, does not fit this file.
            const auto fields = split_on(line, ' ');
            ASSERT_EQ(fields.size(), static_cast<std::size_t>(n)) << line;
            for (const std::string& v : fields)
                EXPECT_TRUE(is_g6(v)) << line;
        }
        EXPECT_EQ(run.out("theta.out").back(), '\n');

        const auto gamma = run.lines("gamma.out");
        const auto beta = run.lines("beta.out");
        // One line per item within each sweep, so sweep it and item q are found at line it *
        // nquest + q. The size is asserted first because the loop below indexes without checking.
        ASSERT_EQ(gamma.size(), static_cast<std::size_t>(f.nsim * f.nquest()));
        ASSERT_EQ(beta.size(), static_cast<std::size_t>(f.nsim));
        for (int it = 0; it < f.nsim; ++it) {
            for (int q = 0; q < f.nquest(); ++q) {
                const auto steps = terminated_values(gamma[it * f.nquest() + q], '\t');
                // An item with ncat categories has ncat - 1 steps, so the line length varies with
                // the item.
                ASSERT_EQ(steps.size(), static_cast<std::size_t>(f.ncat[q] - 1));
                if (f.ncat[q] == 2) {
                    EXPECT_EQ(gamma[it * f.nquest() + q], "0\t") << "the single step of a two-category item never moves";
                }
                double sum = 0.0, scale = 0.0;
                for (double g : steps) {
                    sum += g;
                    scale += std::fabs(g);
                }
                // Six significant digits per value: the rounding of the sum
                // is at most half a unit of the sixth digit of each value.
                EXPECT_NEAR(sum, 0.0, 5e-6 * scale + 1e-300) << "steps of item " << q << ", sweep " << it;
            }
            // The item locations of a sweep share one line and obey the same sum-to-zero rule as
            // the steps, with the same rounding bound.
            const auto locations = terminated_values(beta[it], '\t');
            ASSERT_EQ(locations.size(), static_cast<std::size_t>(f.nquest()));
            double sum = 0.0, scale = 0.0;
            for (double b : locations) {
                sum += b;
                scale += std::fabs(b);
            }
            EXPECT_NEAR(sum, 0.0, 5e-6 * scale + 1e-300) << "sweep " << it;
        }

        const auto musig = run.lines("mu_sig_rater.out");
        ASSERT_EQ(musig.size(), static_cast<std::size_t>(f.nsim));
        for (const std::string& line : musig) {
            const auto v = terminated_values(line, ' ');
            // Two leading values, then a shift and a spread for each rater: rater k has its shift
            // at 2 + 2k and its spread at 3 + 2k. Eight raters give 18 values.
            ASSERT_EQ(v.size(), static_cast<std::size_t>(2 + 2 * f.nrater));
            if (f.nrater == 8) {
                // Rater 7 alone in the second group: its moves change nothing.
                EXPECT_EQ(v[16], 0.0);
                EXPECT_EQ(v[17], 1.0);
            }
            EXPECT_GT(v[0], 0.0);  // the population variance
            // Raters 0 to 6 and raters 7 to nrater - 1 are constrained separately, so a sum over
            // all raters would miss an offset that moves from one group to the other.
            for (const auto& [first, last] : {std::pair{0, 6}, std::pair{7, f.nrater - 1}}) {
                double sum = 0.0, scale = 0.0, log_prod = 0.0;
                for (int k = first; k <= last; ++k) {
                    sum += v[2 + 2 * k];
                    scale += std::fabs(v[2 + 2 * k]);
                    log_prod += std::log(v[3 + 2 * k]);
                }
                EXPECT_NEAR(sum, 0.0, 5e-6 * scale + 1e-300) << "shifts of raters " << first << ".." << last;
                // Spreads multiply to 1, so their logarithms sum to 0. A relative rounding error
                // of 5e-6 in a spread shifts its logarithm by about as much, hence a bound that
                // grows with the group size: 3.5e-5 for seven raters.
                EXPECT_NEAR(log_prod, 0.0, 5e-6 * (last - first + 1)) << "spreads of raters " << first << ".." << last;
            }
        }

        const auto mode = run.lines("mode.out");
        ASSERT_EQ(mode.size(), static_cast<std::size_t>(f.nsim));
        for (const std::string& line : mode) {
            const auto v = terminated_values(line, ' ');
            ASSERT_EQ(v.size(), static_cast<std::size_t>(2 * f.nmode));
            // Each mode has a pair of values, and the second of the pair must be positive.
            for (int m = 0; m < f.nmode; ++m)
                EXPECT_GT(v[2 * m + 1], 0.0);
        }

        // Summary, then four rows of rates, each rate followed by two blanks.
        const std::string head = summary(f);
        ASSERT_EQ(r.out.substr(0, head.size()), head);
        const auto rows = split_lines(r.out.substr(head.size()));
        // Four rows of rates with an empty line between neighbours make seven lines, the rates
        // being at 0, 2, 4 and 6.
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[1], "");
        EXPECT_EQ(rows[3], "");
        EXPECT_EQ(rows[5], "");
        // The first two rows have one rate per rater, the last two one per mode.
        const std::size_t counts[] = {static_cast<std::size_t>(f.nrater), static_cast<std::size_t>(f.nrater),
                                      static_cast<std::size_t>(f.nmode), static_cast<std::size_t>(f.nmode)};
        for (int row = 0; row < 4; ++row) {
            const std::string& line = rows[2 * row];
            // Without two characters, size() - 2 below would wrap around and substr would throw.
            ASSERT_GE(line.size(), 2u);
            EXPECT_EQ(line.substr(line.size() - 2), "  ");
            std::vector<std::string> rates;
            // Splitting at single blanks turns the double blank after each rate into empty fields,
            // which are skipped.
            for (const std::string& field : split_on(line, ' '))
                if (!field.empty())
                    rates.push_back(field);
            ASSERT_EQ(rates.size(), counts[row]);
            for (const std::string& rate : rates) {
                EXPECT_TRUE(is_g6(rate)) << rate;
                const double x = std::strtod(rate.c_str(), nullptr);
                EXPECT_GE(x, 0.0);
                EXPECT_LE(x, 1.0);
                // A count of moves over nsim sweeps.
                EXPECT_NEAR(x * f.nsim, std::round(x * f.nsim), 1e-4);
            }
        }
        EXPECT_EQ(r.out.back(), '\n');
    }
}

TEST(RatermodeEndToEnd, LogHasItsHeadProgressLinesAndRunTime) {
    Fixture f;
    f.nresp = 20;
    f.ncat = {3, 4};
    f.nsim = 25;
    RunFolder run(f);
    const RunResult r = run_gradex(run.dir.path, f.args());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto log = run.lines("log.out");
    const auto head = split_lines(summary(f));
    ASSERT_EQ(log.size(), 2 + head.size() + 2 + 1);
    EXPECT_TRUE(is_calendar_line(log[0], "Program started at ")) << log[0];
    EXPECT_EQ(log[1], "");
    for (std::size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(log[2 + i], head[i]);
    EXPECT_EQ(log[2 + head.size()], "10");
    EXPECT_EQ(log[3 + head.size()], "20");
    const std::string& end = log.back();
    const std::string lasted = "Program lasted for ";
    const std::string ended = " minutes and ended at ";
    const std::size_t at = end.find(ended);
    ASSERT_NE(at, std::string::npos) << end;
    // Once the prefix is known to match, the subtraction below yields just the text between the
    // two phrases.
    ASSERT_EQ(end.substr(0, lasted.size()), lasted);
    const std::string minutes = end.substr(lasted.size(), at - lasted.size());
    char three[32];
    std::snprintf(three, sizeof three, "%.3g", std::strtod(minutes.c_str(), nullptr));
    // The same round trip as in is_g6, with three digits: the elapsed time itself is unknown, but
    // its format can be checked.
    EXPECT_EQ(minutes, three) << "minutes with 3 significant digits";
    EXPECT_TRUE(is_calendar_line(end.substr(at), ended)) << end;
    EXPECT_EQ(run.out("log.out").back(), '\n');
}

TEST(RatermodeEndToEnd, NoSweepsLeaveEmptyDrawFilesAndRatesThatAreNotANumber) {
    Fixture f;
    f.nsim = 0;
    f.nrater = 9;
    RunFolder run(f);
    const RunResult r = run_gradex(run.dir.path, f.args());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& name : draw_files())
        EXPECT_EQ(run.out(name), "") << name;
    std::string rates;
    // Zero moves over zero sweeps is 0/0. The sign is part of the expected text, as printf writes
    // it for a NaN whose sign bit is set.
    for (int k = 0; k < 9; ++k)
        rates += "-nan  ";
    const std::string expect = summary(f) + rates + "\n\n" + rates + "\n\n-nan  -nan  \n\n-nan  -nan  \n";
    EXPECT_EQ(r.out, expect);
    // With no sweeps there are no progress lines, leaving the two head lines, the summary and the
    // closing line.
    EXPECT_EQ(run.lines("log.out").size(), 2 + split_lines(summary(f)).size() + 1);
}

TEST(RatermodeEndToEnd, RunsWithTheSameInputAreIdenticalButForTheLogTimes) {
    Fixture f;
    f.nsim = 12;
    RunFolder a(f), b(f);
    const RunResult ra = run_gradex(a.dir.path, f.args());
    const RunResult rb = run_gradex(b.dir.path, f.args());
    ASSERT_EQ(ra.status, 0);
    ASSERT_EQ(rb.status, 0);
    EXPECT_EQ(ra.out, rb.out);
    for (const std::string& name : draw_files()) {
        EXPECT_EQ(a.out(name), b.out(name)) << name;
        // Two empty files would also compare equal, so make sure there was something to compare.
        EXPECT_FALSE(a.out(name).empty());
    }
    auto la = a.lines("log.out"), lb = b.lines("log.out");
    ASSERT_EQ(la.size(), lb.size());
    // The first and last lines carry clock times and are left out. Writing i + 1 < size() avoids
    // the unsigned wrap that size() - 1 has for an empty log.
    for (std::size_t i = 1; i + 1 < la.size(); ++i)
        EXPECT_EQ(la[i], lb[i]);
}

TEST(RatermodeEndToEnd, ShortCommandLineGivesTheUsageLineAndStatus99) {
    const std::string usage =
        "ERROR:  command-line:  gradex.exe filename nresp nquest ncat1 ncat2 ... ncat_nquest nrater nmode nsim\n";
    Fixture f;
    f.ncat = {3, 4};
    // A complete line has 7 + nquest words, counting the program: file, nresp, nquest, the
    // category counts, nrater, nmode and nsim.
    const std::vector<std::string> full = f.args();  // 8 arguments: 9 words with the program
    const std::vector<std::vector<std::string>> short_lines = {
        {},
        {"data.txt"},
        {"data.txt", "430"},
        {full.begin(), full.end() - 1},           // 8 words for nquest 2
        {"data.txt", "430", "999999999999", "3"},  // a huge nquest does not wrap around
    };
    for (const auto& args : short_lines) {
        RunFolder run(f);
        const RunResult r = run_gradex(run.dir.path, args);
        EXPECT_EQ(r.status, 99) << args.size();
        EXPECT_EQ(r.out, usage);
        EXPECT_EQ(r.err, "");
        // The argument check has to come before any output file is created.
        EXPECT_TRUE(std::filesystem::is_empty(run.dir.path / "outputr"));
    }
    // Nine words run; a tenth is ignored.
    RunFolder nine(f), ten(f);
    std::vector<std::string> longer = full;
    longer.push_back("extra");
    EXPECT_EQ(run_gradex(nine.dir.path, full).status, 0);
    EXPECT_EQ(run_gradex(ten.dir.path, longer).status, 0);
    // Equal draws show that the extra word changed nothing, which the exit status alone would not.
    EXPECT_EQ(nine.out("mu_sig_rater.out"), ten.out("mu_sig_rater.out"));
}

TEST(RatermodeEndToEnd, FailedWritesAreReportedWithStatus6) {
    Fixture f;
    f.nresp = 20;
    for (const std::string& name : {std::string("log.out"), std::string("theta.out"), std::string("mode.out")}) {
        RunFolder run(f);
        // Every write to /dev/full fails with "No space left on device", so the link makes one
        // chosen file fail while the others work. With 20 examinees theta.out has only line ends,
        // and their loss must be reported too.
        ASSERT_EQ(symlink("/dev/full", (run.dir.path / "outputr" / name).c_str()), 0);
        const RunResult r = run_gradex(run.dir.path, f.args());
        EXPECT_EQ(r.status, 6) << name;
        EXPECT_EQ(r.err, "gradex: outputr/" + name + ": write failed: No space left on device\n");
    }
}

TEST(RatermodeEndToEnd, FailedStandardOutputStopsBeforeTheFilesAreTouched) {
    Fixture f;
    f.nresp = 20;
    RunFolder run(f);
    write_file(run.dir.path / "outputr" / "beta.out", "earlier\n");
    std::string command = std::string("exec ") + GRADEX_BIN;
    for (const std::string& a : f.args())
        command += " " + a;
    // The shell is needed only for the redirection. Because of exec, gradex replaces it, so the
    // status and the error text are those of gradex itself.
    const RunResult r = run_program(run.dir.path, {"/bin/sh", "-c", command + " > /dev/full"});
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.err, "gradex: standard output: write failed: No space left on device\n");
    // The old contents survive only if the summary reaches standard output before the draw files
    // are emptied.
    EXPECT_EQ(run.out("beta.out"), "earlier\n");
}

TEST(RatermodeEndToEnd, OutputFileThatCannotBeCreatedGivesStatus5) {
    Fixture f;
    f.nresp = 20;
    RunFolder run(f);
    // mode.out is created last: every file is checked before any is emptied.
    write_file(run.dir.path / "outputr" / "log.out", "earlier\n");
    // A directory under that name cannot be opened for writing, whatever the user's permissions,
    // so this also fails for root.
    std::filesystem::create_directory(run.dir.path / "outputr" / "mode.out");
    const RunResult r = run_gradex(run.dir.path, f.args());
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.err, "gradex: outputr/mode.out: cannot create: Is a directory\n");
    EXPECT_EQ(run.out("log.out"), "earlier\n");
}

// A small fixed run compared with its recorded files: a change here is a
// change of behaviour (the order of draws or of evaluation).
TEST(RatermodeEndToEnd, SmallRunMatchesItsGoldenFiles) {
    // 60 examinees (only examinee 51 of the monitored ones), items with 3 and
    // 4 categories, 9 raters, 2 modes, 4 sweeps.
    const std::filesystem::path golden = GOLDEN_DIR;
    ScratchDir dir;
    std::filesystem::create_directory(dir.path / "outputr");
    std::filesystem::copy_file(golden / "data.txt", dir.path / "data.txt");
    const RunResult r = run_gradex(dir.path, {"data.txt", "60", "2", "3", "4", "9", "2", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto output = [&](const std::string& name) { return read_file(dir.path / "outputr" / name); };
    // With this variable set, the run replaces the recorded results, and the comparisons below
    // then merely read back what was just written. data.txt is not rewritten and must already be
    // in the golden folder, since it is copied from there above.
    if (std::getenv("GRADEX_WRITE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(golden);
        write_file(golden / "stdout.txt", r.out);
        for (const std::string& name : draw_files())
            write_file(golden / name, output(name));
    }
    // The log is not compared, because its times differ from run to run.
    EXPECT_EQ(r.out, read_file(golden / "stdout.txt"));
    for (const std::string& name : draw_files())
        EXPECT_EQ(output(name), read_file(golden / name)) << name;
}

}  // namespace
