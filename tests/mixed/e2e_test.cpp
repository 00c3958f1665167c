// gradex-mc run end to end on the small fixture set.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "calendar_line.hpp"
#include "run_support.hpp"

using namespace mixed_test;

namespace {

bool is_start_line(const std::string& l) {
    return is_calendar_line(l, "Program started at ");
}

// "Program lasted for " minutes " minutes and ended at " time.
bool is_end_line(const std::string& l) {
    const std::string head = "Program lasted for ", mid = " minutes and ended at ";
    const std::size_t m = l.find(mid);
    if (l.rfind(head, 0) != 0 || m == std::string::npos)
        return false;
    const std::string minutes = l.substr(head.size(), m - head.size());
    char* end = nullptr;
    std::strtod(minutes.c_str(), &end);
    return !minutes.empty() && *end == '\0' && is_calendar_time(l.substr(m + mid.size()));
}

const char* const kSummary =
    "Data in cr.txt\n6 Responses on\n2 Multiple Choice and\n2 CR Questions by\n3 Raters scored\n"
    "0-2\n0-3\ndesign matrix:  3 rows x 2 columns\n";

// The log without its two time stamps: checks their form and returns the
// lines in between.
std::vector<std::string> log_body(const std::string& log) {
    std::vector<std::string> lines = split_lines(log);
    EXPECT_GE(lines.size(), 3u);
    if (lines.size() < 3)
        return {};
    EXPECT_TRUE(is_start_line(lines.front())) << lines.front();
    EXPECT_TRUE(is_end_line(lines.back())) << lines.back();
    EXPECT_EQ(log.back(), '\n');
    return std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
}

std::vector<std::string> expected_log_body(const std::string& summary, int nsim) {
    std::vector<std::string> body{""};
    for (const std::string& l : split_lines(summary))
        body.push_back(l);
    for (int s = 10; s <= nsim; s += 10)
        body.push_back(std::to_string(s));
    return body;
}

}  // namespace

TEST(MixedEndToEnd, SmallRunReproducesItsGoldenDrawFiles) {
    ScratchDir dir;
    put_small_set(dir.path);
    const RunResult r = run_mc(dir.path, small_args());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kSummary) + "12 Simulations\n");
    EXPECT_EQ(r.err, "");
    for (const char* f : kDrawFiles)
        EXPECT_EQ(out_file(dir.path, f), read_file(fs::path(MIXED_GOLDEN_DIR) / "small" / f)) << f;
    EXPECT_EQ(log_body(out_file(dir.path, "log.out")), expected_log_body(r.out, 12));
}

TEST(MixedEndToEnd, RunsOnTheSameInputsAreIdentical) {
    ScratchDir a, b;
    put_small_set(a.path);
    put_small_set(b.path);
    ASSERT_EQ(run_mc(a.path, small_args("30")).status, 0);
    ASSERT_EQ(run_mc(b.path, small_args("30")).status, 0);
    for (const char* f : kDrawFiles)
        EXPECT_EQ(out_file(a.path, f), out_file(b.path, f)) << f;
    EXPECT_EQ(log_body(out_file(a.path, "log.out")), log_body(out_file(b.path, "log.out")));
}

TEST(MixedEndToEnd, DrawFilesHaveTheirLineShapes) {
    ScratchDir dir;
    put_small_set(dir.path);
    ASSERT_EQ(run_mc(dir.path, small_args()).status, 0);
    const int nsim = 12, nitem = 4, drow = 3, dcol = 2;
    const int ncat[nitem] = {3, 4, 2, 2};
    for (const char* f : {"eta.out", "tau.out"}) {
        const auto lines = split_lines(out_file(dir.path, f));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(nsim)) << f;
        for (const auto& l : lines)
            EXPECT_EQ(split_on(l, ' ').size(), static_cast<std::size_t>(dcol + 1)) << f << ": " << l;
    }
    const auto mu = split_lines(out_file(dir.path, "mu_sig.out"));
    ASSERT_EQ(mu.size(), static_cast<std::size_t>(nsim));
    EXPECT_NE(split_on(mu[0], ' ')[0], "0.444");  // the first line holds the first draw
    for (const auto& l : mu) {
        const auto v = split_on(l, ' ');
        ASSERT_EQ(v.size(), static_cast<std::size_t>(2 + 2 * drow + 1)) << l;
        EXPECT_EQ(v[1], "0");
        EXPECT_EQ(v.back(), "");
    }
    const auto gamma = split_lines(out_file(dir.path, "gamma.out"));
    ASSERT_EQ(gamma.size(), static_cast<std::size_t>(nsim * nitem));
    for (std::size_t i = 0; i < gamma.size(); ++i) {
        const int item = static_cast<int>(i % nitem);
        const auto v = split_on(gamma[i], '\t');
        ASSERT_EQ(v.size(), static_cast<std::size_t>(ncat[item])) << gamma[i];
        EXPECT_EQ(v.back(), "");
        if (ncat[item] == 2) {
            EXPECT_EQ(gamma[i], "0\t");
        }
    }
    const auto beta = split_lines(out_file(dir.path, "beta.out"));
    ASSERT_EQ(beta.size(), static_cast<std::size_t>(nsim));
    for (const auto& l : beta)
        EXPECT_EQ(split_on(l, '\t').size(), static_cast<std::size_t>(nitem + 1)) << l;
    // Six examinees: of the monitored positions 0, 1, 13, 3796, 128 only the first two exist.
    const auto theta = split_lines(out_file(dir.path, "theta.out"));
    ASSERT_EQ(theta.size(), static_cast<std::size_t>(nsim));
    for (const auto& l : theta)
        EXPECT_EQ(split_on(l, ' ').size(), 2u) << l;
}

TEST(MixedEndToEnd, NoSweepsLeavesEveryDrawFileEmpty) {
    ScratchDir dir;
    put_small_set(dir.path);
    const RunResult r = run_mc(dir.path, small_args("0"));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* f : kDrawFiles)
        EXPECT_EQ(out_file(dir.path, f), "") << f;
    EXPECT_EQ(log_body(out_file(dir.path, "log.out")), expected_log_body(r.out, 0));
}

TEST(MixedEndToEnd, ProgressLinesAreWrittenEveryTenSweeps) {
    ScratchDir dir;
    put_small_set(dir.path);
    const RunResult r = run_mc(dir.path, small_args("25"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto body = log_body(out_file(dir.path, "log.out"));
    EXPECT_EQ(body, expected_log_body(r.out, 25));
    EXPECT_EQ(body.back(), "20");
}

TEST(MixedEndToEnd, StatedRaterCountOnlyChangesTheSummary) {
    // nrater 7 while the design has 3 rows; a count written as digits and
    // letters counts as its digits, and an argument past nsim is ignored.
    ScratchDir dir;
    put_small_set(dir.path);
    const RunResult r = run_mc(dir.path, {"cr.txt", "6abc", "2", "3", "4", "7", "2", "3", "2", "12", "extra"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n7 Raters scored\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n6 Responses on\n"), std::string::npos) << r.out;
    for (const char* f : kDrawFiles)
        EXPECT_EQ(out_file(dir.path, f), read_file(fs::path(MIXED_GOLDEN_DIR) / "small" / f)) << f;
}

TEST(MixedEndToEnd, WithoutRatedItemsNoRaterMoves) {
    ScratchDir dir;
    put_small_set(dir.path);
    write_file(dir.path / "cr.txt", "");
    const RunResult r = run_mc(dir.path, {"cr.txt", "6", "0", "3", "2", "3", "2", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("0-"), std::string::npos);
    EXPECT_EQ(out_file(dir.path, "eta.out"), "");
    EXPECT_EQ(out_file(dir.path, "tau.out"), "");
    const auto mu = split_lines(out_file(dir.path, "mu_sig.out"));
    ASSERT_EQ(mu.size(), 5u);
    for (const auto& l : mu)
        EXPECT_EQ(split_on(l, ' ').size(), 3u) << l;  // variance, mean, and the closing blank
    EXPECT_EQ(split_lines(out_file(dir.path, "gamma.out")).size(), 10u);
}

TEST(MixedEndToEnd, DesignWithoutColumnsWritesOnlyTheResidualVariances) {
    ScratchDir dir;
    put_small_set(dir.path);
    for (const char* f : {"s1designfull.txt", "s1dXTX.txt", "s1dXTXI.txt", "s1dCDXTXI.txt"})
        write_file(dir.path / f, "");
    const RunResult r = run_mc(dir.path, {"cr.txt", "6", "2", "3", "4", "3", "2", "3", "0", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* f : {"eta.out", "tau.out"}) {
        const auto lines = split_lines(out_file(dir.path, f));
        ASSERT_EQ(lines.size(), 4u) << f;
        for (const auto& l : lines)
            EXPECT_EQ(split_on(l, ' ').size(), 1u) << f << ": " << l;
    }
}

TEST(MixedEndToEnd, WithoutMultipleChoiceItemsTheLabelsAreStillRead) {
    ScratchDir dir;
    put_small_set(dir.path);
    write_file(dir.path / "s1MCQRX.txt", "11\n12\n13\n14\n15\n16\n");
    const RunResult r = run_mc(dir.path, {"cr.txt", "6", "2", "3", "4", "3", "0", "3", "2", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(split_lines(out_file(dir.path, "gamma.out")).size(), 8u);
    for (const auto& l : split_lines(out_file(dir.path, "beta.out")))
        EXPECT_EQ(split_on(l, '\t').size(), 3u) << l;

    // A label that is not an integer is refused, since the labels are read.
    write_file(dir.path / "s1MCQRX.txt", "11\n12\n13\nx14\n15\n16\n");
    const RunResult bad = run_mc(dir.path, {"cr.txt", "6", "2", "3", "4", "3", "0", "3", "2", "4"});
    EXPECT_EQ(bad.status, 4);
    EXPECT_EQ(bad.err, "gradex-mc: s1MCQRX.txt: examinee 3, label: \"x14\" is not an integer\n");
}

TEST(MixedEndToEnd, ShortCommandLineGivesTheUsageMessage) {
    const std::string usage =
        "ERROR:  command-line:  gradex.exe filename nresp nquest ncat1 ncat2 ... ncat_nquest nrater nmc drow dcol "
        "nsim\n";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"cr.txt", "6"},
        {"cr.txt", "6", "2", "3", "4", "3", "2", "3", "2"},  // nquest 2 needs 10 arguments
        {"cr.txt", "6", "x", "3", "2", "3", "2"},            // letters count as 0: 8 needed
    };
    for (const auto& args : cases) {
        ScratchDir dir;
        put_small_set(dir.path);
        const RunResult r = run_mc(dir.path, args);
        EXPECT_EQ(r.status, 99) << args.size();
        EXPECT_EQ(r.out, usage);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(fs::is_empty(dir.path / "linout"));
    }
}

TEST(MixedEndToEnd, OutputFilesTakeTheirPermissionsFromTheUmask) {
    ScratchDir dir;
    put_small_set(dir.path);
    const mode_t old = umask(027);  // inherited by the program
    const RunResult r = run_mc(dir.path, small_args("1"));
    umask(old);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* f : {"log.out", "eta.out", "mu_sig.out"}) {
        struct stat st {};
        ASSERT_EQ(stat((dir.path / "linout" / f).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << f;
    }
}

TEST(MixedEndToEnd, FailedWriteEndsTheRunWithItsStatus) {
    ScratchDir dir;
    put_small_set(dir.path);
    fs::create_symlink("/dev/full", dir.path / "linout" / "theta.out");
    const RunResult r = run_mc(dir.path, small_args("5"));
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.err, "gradex-mc: linout/theta.out: write failed: No space left on device\n");
    // The run stops after the sweep whose write failed.
    EXPECT_EQ(split_lines(out_file(dir.path, "beta.out")).size(), 1u);

    // A run summary that cannot be written stops the run before any output file exists.
    ScratchDir full;
    put_small_set(full.path);
    std::string command = GRADEX_MC_BIN;
    for (const std::string& a : small_args("5"))
        command += " " + a;
    const RunResult s = run_program(full.path, {"/bin/sh", "-c", command + " >/dev/full"});
    EXPECT_EQ(s.status, 6);
    EXPECT_EQ(s.err, "gradex-mc: standard output: write failed: No space left on device\n");
    EXPECT_TRUE(fs::is_empty(full.path / "linout"));
}
