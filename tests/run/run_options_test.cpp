#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "estimators.hpp"
#include "stream_jump.hpp"
#include "terminal.hpp"

using namespace run_test;

namespace {

// The columns of a file of blank-separated numbers, lines from `from` on.
std::vector<std::vector<double>> columns(const std::string& text, std::size_t from) {
    // Indexed by column first, then line: "1 2" over "3 4" gives {1, 3} and {2, 4}. If from is
    // past the last line the result is empty.
    std::vector<std::vector<double>> cols;
    const std::vector<std::string> lines = split_lines(text);
    for (std::size_t i = from; i < lines.size(); ++i) {
        std::size_t c = 0;
        for (const std::string& f : split_on(lines[i], ' ')) {
            // Blanks in a row or at a line's end give empty fields; skipping them before c moves
            // keeps the numbers in their columns.
            if (f.empty())
                continue;
            // A column starts with the first line that reaches it, so entries line up across
            // columns only when all lines hold equally many numbers.
            if (cols.size() <= c)
                cols.emplace_back();
            cols[c++].push_back(std::strtod(f.c_str(), nullptr));
        }
    }
    return cols;
}

std::size_t line_count(const std::string& text) { return split_lines(text).size(); }

}  // namespace

// --chain 3 equals a run seeded with the state 3 * 2^40 draws on from the
// program's seed: a check of the jump and of the seeding in the program.
TEST(RunOptions, ChainThreeIsTheSeedsStreamJumpedAhead) {
    for (const Estimator* e : kEstimators) {
        ExampleRun r(*e);
        // Each program has its own default seed, and the jump must start from that one because
        // --chain is given here without --seed.
        const std::uint64_t seed = e == &kGradex ? 390843727882ull : 0ull;
        const std::string jumped = std::to_string(hrm::chain_start(seed, 3));
        ASSERT_EQ(r.run({"--chain", "3", "--out", "c3"}, 20).status, 0) << e->name;
        ASSERT_EQ(r.run({"--seed", jumped, "--out", "s"}, 20).status, 0) << e->name;
        ASSERT_EQ(r.run({}, 20).status, 0) << e->name;
        // The first check alone would pass if both options were ignored; the second shows that
        // chain 3 really left the default stream.
        for (const char* f : e->draw_files) {
            EXPECT_EQ(r.file("c3", f), r.file("s", f)) << e->name << " " << f;
            EXPECT_NE(r.file("c3", f), r.file(e->folder, f)) << e->name << " " << f;
        }
        // --seed with the program's own seed is the default run.
        ASSERT_EQ(r.run({"--seed", std::to_string(seed), "--out", "own"}, 20).status, 0);
        // The default folder still holds the run without options from above, as the runs since the
        // start of this test otherwise wrote to folders of their own.
        for (const char* f : e->draw_files)
            EXPECT_EQ(r.file("own", f), r.file(e->folder, f)) << e->name << " " << f;
    }
}

// --out and --quiet change where the files go and nothing else (and
// --threads only how fast they are written).
TEST(RunOptions, OutAndQuietWriteTheDefaultRunsBytes) {
    for (const Estimator* e : kEstimators) {
        ExampleRun r(*e);
        // The reference run: its standard output and its files in the default folder are what the
        // second run must reproduce.
        const RunResult plain = r.run({}, 25);
        const RunResult moved = r.run({"--out", "elsewhere", "--quiet", "--threads", "3"}, 25);
        ASSERT_EQ(plain.status, 0) << e->name << plain.err;
        ASSERT_EQ(moved.status, 0) << e->name << moved.err;
        EXPECT_EQ(moved.out, plain.out);
        EXPECT_EQ(moved.err, "");
        for (const char* f : e->draw_files)
            EXPECT_EQ(r.file("elsewhere", f), r.file(e->folder, f)) << e->name << " " << f;
        // Only the number of lines is compared, because the log states how long the program took
        // and that differs between runs.
        EXPECT_EQ(line_count(r.file("elsewhere", "log.out")), line_count(r.file(e->folder, "log.out")));
        EXPECT_TRUE(fs::exists(r.dir.path / "elsewhere" / "run.json"));
        EXPECT_FALSE(fs::exists(r.dir.path / e->folder / "run.json"));  // only with --out
        EXPECT_FALSE(fs::exists(r.dir.path / "elsewhere" / "scores.out"));
    }
}

// scores.out: the eap and psd of the monitored examinees are the mean and
// sd of their theta.out columns over the kept sweeps; the other files are
// those of the run without --scores.
TEST(RunOptions, ScoresAgreeWithTheMonitoredDrawsAndChangeNothingElse) {
    // Leaves 45 sweeps to be counted, 16 to 60.
    const int nsim = 60, burnin = 15;
    for (const Estimator* e : kEstimators) {
        ExampleRun r(*e);
        ASSERT_EQ(r.run({"--out", "plain"}, nsim).status, 0);
        const RunResult scored = r.run({"--out", "scored", "--scores", std::to_string(burnin)}, nsim);
        ASSERT_EQ(scored.status, 0) << scored.err;
        // Summing up the scores must not draw from the generator or alter a state, or these files
        // would differ from the plain run's.
        for (const char* f : e->draw_files)
            EXPECT_EQ(r.file("scored", f), r.file("plain", f)) << e->name << " " << f;

        const std::vector<std::string> lines = split_lines(r.file("scored", "scores.out"));
        // A header and one line per examinee: 451 lines for gradex, 301 for gradex-mc.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(e->nresp) + 1);
        EXPECT_EQ(lines[0], "examinee eap psd sweeps");
        // Listed in the order of the theta.out columns, since the loop below pairs column c with
        // monitored[c].
        const std::vector<int> monitored =
            e == &kGradex ? std::vector<int>{419, 394, 285, 367, 51} : std::vector<int>{0, 1, 13, 128};
        // theta.out has one line per sweep and no header, so leaving out the first burnin lines
        // leaves exactly the sweeps that were scored.
        const auto draws = columns(r.file("scored", "theta.out"), burnin);
        ASSERT_EQ(draws.size(), monitored.size());
        for (std::size_t c = 0; c < monitored.size(); ++c) {
            const std::vector<std::string> f = split_on(lines[1 + monitored[c]], ' ');
            ASSERT_EQ(f.size(), 4u);
            EXPECT_EQ(f[0], std::to_string(monitored[c]));
            EXPECT_EQ(f[3], std::to_string(nsim - burnin));
            double mean = 0, ss = 0;
            for (double v : draws[c])
                mean += v;
            mean /= draws[c].size();
            for (double v : draws[c])
                ss += (v - mean) * (v - mean);
            // The sample sd, with divisor 44 for the 45 sweeps kept; dividing by 45 would give a
            // value about 1% smaller, far outside the tolerance.
            const double sd = std::sqrt(ss / (draws[c].size() - 1));
            // theta.out holds 6 significant digits.
            EXPECT_NEAR(std::strtod(f[1].c_str(), nullptr), mean, 1e-5 * (1 + std::fabs(mean))) << e->name;
            // The tolerance is absolute for small values and relative for large ones: 1.5e-5 at an
            // sd of 0.5.
            EXPECT_NEAR(std::strtod(f[2].c_str(), nullptr), sd, 1e-5 * (1 + sd)) << e->name;
        }
    }
}

// Five sweeps less a burn-in of four leave one, so the divisor n - 1 is zero; the mean still
// exists, but the sd is written as nan.
TEST(RunOptions, ScoresWithOneSweepKeptHaveNoSd) {
    ExampleRun r(kGradex);
    ASSERT_EQ(r.run({"--out", "o", "--scores", "4"}, 5).status, 0);
    const std::vector<std::string> lines = split_lines(r.file("o", "scores.out"));
    EXPECT_EQ(split_on(lines[1], ' ')[2], "nan");
    EXPECT_EQ(split_on(lines[1], ' ')[3], "1");
}

// A burn-in of 0 is allowed and counts every sweep. The 301 lines are the header and 300
// examinees.
TEST(RunOptions, ScoresWithoutOutGoToTheDefaultFolder) {
    ExampleRun r(kGradexMc);
    ASSERT_EQ(r.run({"--scores", "0"}, 3).status, 0);
    EXPECT_EQ(line_count(r.file("linout", "scores.out")), 301u);
}

// Refused before any file is created or emptied: earlier results stay.
TEST(RunOptions, BadOptionsAreRefusedAndEarlierResultsStay) {
    // One refused command line; nsim matters only where an option is checked against the number of
    // sweeps.
    struct Case {
        std::vector<std::string> options;
        int nsim;
        std::string message;  // after "program: "
    };
    // The numeric cases sit right at the limits: 281474976710656 is 2^48, one past the largest
    // seed, and a burn-in of 10 is the smallest refused for 10 sweeps. A value option takes the
    // next word even if that looks like an option, hence the message about "--quiet", and a repeat
    // is refused even with the same value.
    const Case cases[] = {
        {{"--lag", "20"}, 10, "unknown option --lag (PROGRAM --help lists the options)"},
        {{"--seed", "1e5"}, 10, "--seed N: \"1e5\" is not a whole number"},
        {{"--seed", "281474976710656"}, 10, "--seed N: 281474976710656 is out of range (0 to 281474976710655)"},
        {{"--chain", "256"}, 10, "--chain K: 256 is out of range (0 to 255)"},
        {{"--chain", "-1"}, 10, "--chain K: -1 is out of range (0 to 255)"},
        {{"--chain", "--quiet"}, 10, "--chain K: \"--quiet\" is not a whole number"},
        {{"--scores", "1", "--scores", "2"}, 10, "--scores is given twice"},
        {{"--quiet", "--chain", "1", "--chain", "1"}, 10, "--chain is given twice"},
        {{"--scores", "10"}, 10, "--scores B: 10 is not below the sweeps (10), so no sweep would be counted"},
        {{"--scores", "x"}, 10, "--scores B: \"x\" is not a whole number"},
        {{"--out", "missing/deeper"}, 10,
         "--out DIR: missing/deeper: the folder missing does not exist (only the last folder is made)"},
        {{"--out", "earlier.txt"}, 10, "--out DIR: earlier.txt exists and is not a folder"},
    };
    for (const Estimator* e : kEstimators) {
        ExampleRun r(*e);
        // Stands in for an earlier result: a program that opened its files before checking the
        // options would empty it.
        write_file(r.dir.path / e->folder / "theta.out", "earlier\n");
        write_file(r.dir.path / "earlier.txt", "earlier\n");
        for (const Case& c : cases) {
            const RunResult res = r.run(c.options, c.nsim);
            std::string message = c.message;
            // Puts the program's name in place of the seven letters of PROGRAM, so one table
            // serves both estimators; messages without the word stay as they are.
            if (const auto at = message.find("PROGRAM"); at != std::string::npos)
                message.replace(at, 7, e->name);
            // The folder is shared by all cases, so the file checks are repeated after each one to
            // tie a change to the option that caused it.
            EXPECT_EQ(res.status, 2) << e->name << " " << c.message;
            EXPECT_EQ(res.err, std::string(e->name) + ": " + message + "\n");
            EXPECT_EQ(res.out, "");
            EXPECT_EQ(r.file(e->folder, "theta.out"), "earlier\n");
            EXPECT_EQ(read_file(r.dir.path / "earlier.txt"), "earlier\n");
            // The parent folder must not be made on the way to finding that the path is refused.
            EXPECT_FALSE(fs::exists(r.dir.path / "missing"));
        }
    }
}

// The scratch folder is empty here, so help has to work without any input file or output folder.
TEST(RunOptions, HelpListsTheOptions) {
    for (const Estimator* e : kEstimators) {
        ScratchDir dir;
        const RunResult h = run_program(dir.path, {e->bin, "-h"});
        const RunResult help = run_program(dir.path, {e->bin, "--help"});
        EXPECT_EQ(h.status, 0);
        EXPECT_EQ(h.out, help.out);
        // Looks for each option with its value letter anywhere in the text, so the wording and
        // order of the help can change freely.
        for (const char* o : {"--seed N", "--chain K", "--out DIR", "--scores B", "--quiet"})
            EXPECT_NE(help.out.find(o), std::string::npos) << e->name << " " << o;
    }
}

// On Linux /dev/full can be opened but fails each write with ENOSPC, which imitates a full disk
// without filling one.
TEST(RunOptions, AFullDiskForScoresIsAWriteFailure) {
    for (const Estimator* e : kEstimators) {
        ExampleRun r(*e);
        fs::create_directory(r.dir.path / "o");
        // The link has to be there before the run, so that opening scores.out for writing leads to
        // the device. The draw files are ordinary ones, which ties the failure to the scores.
        fs::create_symlink("/dev/full", r.dir.path / "o" / "scores.out");
        const RunResult res = r.run({"--out", "o", "--scores", "0"}, 3);
        EXPECT_EQ(res.status, 6) << e->name;
        EXPECT_EQ(res.err, std::string(e->name) + ": o/scores.out: write failed: No space left on device\n");
    }
}

// Output folder made when missing, with its files; run.json names the run.
TEST(RunOptions, RunRecordDescribesTheRun) {
    // Chain, burn-in and sweeps get different numbers, so a value written under the wrong key is
    // noticed.
    ExampleRun r(kGradex);
    const RunResult res = r.run({"--chain", "2", "--out", "c2", "--scores", "5"}, 12);
    ASSERT_EQ(res.status, 0) << res.err;
    const std::string j = r.file("c2", "run.json");
    // The comma after a number is part of the match: without it 12 would also be found in 120. The
    // seed stays the base seed, while start_state is the jumped state that the chain began from.
    for (const std::string& part :
         {std::string("\"program\": \"gradex\""), std::string("\"command_line\": [\"") + GRADEX_BIN + "\", \"--chain\"",
          std::string("\"seed\": 390843727882,"), std::string("\"chain\": 2,"),
          "\"start_state\": " + std::to_string(hrm::chain_start(390843727882ull, 2)) + ",",
          std::string("\"sweeps_done\": 12,"), std::string("\"interrupted_by\": null,"),
          std::string("\"scores_burnin\": 5,"), std::string("\"acceptance\": {")})
        EXPECT_NE(j.find(part), std::string::npos) << part << "\n" << j;
}

// A folder and a data file named with bytes outside UTF-8 (0xfe, a lone
// continuation byte, a cut-short character): run.json is still JSON that a
// strict parser reads, and the report page of the folder is valid UTF-8;
// both show each such byte as the text \xfe.
TEST(RunOptions, RunRecordAndReportPageAreUtf8WhateverTheNames) {
    for (const Estimator* e : kEstimators) {
        SCOPED_TRACE(e->name);
        ExampleRun r(*e);
        const std::string folder = "run\xfe\x80\xe2\x82";
        ASSERT_EQ(r.run({"--out", folder}, 4).status, 0);
        const fs::path record = r.dir.path / folder / "run.json";
        const std::string j = read_file(record);
        EXPECT_NE(j.find("\"--out\", \"run\\\\xfe\\\\x80\\\\xe2\\\\x82\""), std::string::npos) << j;
        const RunResult parsed = run_program(
            r.dir.path, {"/usr/bin/python3", "-c",
                         "import json, sys; json.load(open(sys.argv[1], encoding='utf-8')); print('json')",
                         record.string()});
        EXPECT_EQ(parsed.out, "json\n") << parsed.err;
        const RunResult page = run_program(r.dir.path, {GRADEX_SUMMARY_BIN, "--html", "page.html", folder});
        ASSERT_EQ(page.status, 0) << page.err;
        const RunResult decoded = run_program(
            r.dir.path,
            {"/usr/bin/python3", "-c",
             "import sys; t = open(sys.argv[1], encoding='utf-8').read(); print('run\\\\xfe\\\\x80\\\\xe2\\\\x82' in t)",
             (r.dir.path / "page.html").string()});
        EXPECT_EQ(decoded.out, "True\n") << decoded.err;
        // The fit's record of --chains writes the same escape.
        const std::string fit_folder = "fit\xfe";
        ASSERT_EQ(r.run({"--chains", "2", "--out", fit_folder}, 4).status, 0);
        const fs::path fit = r.dir.path / fit_folder / "run.json";
        const RunResult fit_parsed = run_program(
            r.dir.path, {"/usr/bin/python3", "-c",
                         "import json, sys; json.load(open(sys.argv[1], encoding='utf-8')); print('json')", fit.string()});
        EXPECT_EQ(fit_parsed.out, "json\n") << fit_parsed.err;
        EXPECT_NE(read_file(fit).find("\"fit\\\\xfe\""), std::string::npos) << read_file(fit);
    }
}

// Stopped by a signal: every file ends on the same sweep, the log says so,
// scores.out and run.json count the sweeps done.
TEST(RunOptions, InterruptedRunsEndCleanly) {
    struct Case {
        const Estimator* est;
        bool terminal;  // Ctrl-C typed into a terminal, or kill with SIGTERM
    };
    // Both ways of stopping for both estimators, since Ctrl-C arrives as SIGINT and kill sends
    // SIGTERM.
    for (const Case c : {Case{&kGradex, false}, Case{&kGradex, true}, Case{&kGradexMc, false}, Case{&kGradexMc, true}}) {
        const Estimator& e = *c.est;
        ExampleRun r(e);
        // A million sweeps, so that the run is still going when the signal comes.
        Started p = start_program(r.dir.path, r.argv({"--out", "o", "--scores", "2", "--quiet"}, 1000000), c.terminal);
        // Ten sweeps are also more than the burn-in of 2, so scores.out has sweeps to count.
        ASSERT_TRUE(wait_for_lines(r.dir.path / "o" / "theta.out", 10)) << e.name;
        // Byte 3 is what Ctrl-C sends; the terminal turns it into SIGINT, so the test covers the
        // whole way from the key to the program.
        if (c.terminal)
            type_into(p, "\x03");
        else
            kill(p.pid, SIGTERM);
        const RunResult res = finish_program(p);
        // 128 plus the signal's number: 2 for SIGINT gives 130, 15 for SIGTERM gives 143.
        EXPECT_EQ(res.status, c.terminal ? 130 : 143) << e.name;
        // The stopping sweep is not known beforehand. theta.out gains one line per sweep in both
        // programs, so its length serves as the count for all checks below.
        const std::size_t n = line_count(r.file("o", "theta.out"));
        ASSERT_GE(n, 10u);
        // A file cut off within a sweep would break the ratio: after 12 sweeps gamma.out must have
        // 48 lines for gradex and 120 for gradex-mc.
        for (std::size_t i = 0; i < e.draw_files.size(); ++i)
            EXPECT_EQ(line_count(r.file("o", e.draw_files[i])), n * e.lines_per_sweep[i]) << e.name << " " << e.draw_files[i];
        const std::vector<std::string> log = split_lines(r.file("o", "log.out"));
        // rfind from position 0 tests only the beginning of the line, as the time that follows
        // varies.
        EXPECT_EQ(log.back().rfind("Run interrupted after " + std::to_string(n) + " sweeps by " +
                                       (c.terminal ? "SIGINT" : "SIGTERM") + ". Program lasted for ",
                                   0),
                  0u)
            << log.back();
        // The two burn-in sweeps are left out of the count: stopping after 12 gives 10.
        EXPECT_EQ(split_on(split_lines(r.file("o", "scores.out"))[1], ' ')[3], std::to_string(n - 2));
        const std::string j = r.file("o", "run.json");
        EXPECT_NE(j.find("\"sweeps_done\": " + std::to_string(n) + ","), std::string::npos) << j;
        // With its quotes the name is a JSON string; an uninterrupted run has null there.
        EXPECT_NE(j.find(c.terminal ? "\"SIGINT\"" : "\"SIGTERM\""), std::string::npos) << j;
    }
}

// A signal in the first milliseconds never empties the earlier run's files
// and never stops a run half way: killed before main (nothing touched), or
// stopped with one line before the outputs are created (the earlier files
// as they were), or stopped cleanly on a whole sweep as above. The delay
// grows by 0.1 ms a try until three runs have passed the start-up; then
// finer delays inside that window are tried for a run stopped while it read
// its inputs. On a loaded machine the window may still be missed, so that
// case is reported, not required: every outcome seen is checked either way.
TEST(RunOptions, SignalsAtStartUpLeaveAConsistentFolder) {
    for (const Estimator* e : kEstimators)
        for (const int sig : {SIGINT, SIGTERM}) {
            const std::string name = sig == SIGINT ? "SIGINT" : "SIGTERM";
            int before = 0, stopped = 0, first_stopped = -1;
            for (int t = 0; stopped < 3 || (before == 0 && t < first_stopped + 200); ++t) {
                SCOPED_TRACE(std::string(e->name) + " " + name + " try " + std::to_string(t));
                ASSERT_LT(t, 1000);
                // Past the start-up, cycle through delays of 10 us steps below
                // the first delay that found the run past it.
                const int delay_us = first_stopped < 0 || stopped < 3 ? 100 * t : 10 * (t % (10 * first_stopped + 1));
                ExampleRun r(*e);
                ASSERT_EQ(r.run({"--out", "o", "--scores", "1"}, 3).status, 0);
                std::vector<std::string> earlier;
                for (const char* f : e->draw_files)
                    earlier.push_back(r.file("o", f));
                const std::string earlier_record = r.file("o", "run.json");
                Started p = start_program(r.dir.path, r.argv({"--out", "o", "--scores", "1"}, 1000000), false);
                std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
                kill(p.pid, sig);
                const RunResult res = finish_program(p);
                ASSERT_EQ(res.status, 128 + sig);
                const std::string j = r.file("o", "run.json");
                if (j == earlier_record) {
                    if (!res.err.empty()) {
                        ++before;
                        EXPECT_EQ(res.err, std::string(e->name) + ": stopped by " + name +
                                               " before any output file was created or emptied\n");
                    }
                    for (std::size_t i = 0; i < e->draw_files.size(); ++i)
                        EXPECT_EQ(r.file("o", e->draw_files[i]), earlier[i]) << e->draw_files[i];
                    continue;
                }
                if (++stopped == 1)
                    first_stopped = t;
                EXPECT_EQ(res.err, "");
                EXPECT_NE(j.find("\"interrupted_by\": \"" + name + "\""), std::string::npos) << j;
                const std::size_t n = line_count(r.file("o", "theta.out"));
                ASSERT_GE(n, 1u);
                for (std::size_t i = 0; i < e->draw_files.size(); ++i)
                    EXPECT_EQ(line_count(r.file("o", e->draw_files[i])), n * e->lines_per_sweep[i]) << e->draw_files[i];
                EXPECT_EQ(split_lines(r.file("o", "log.out")).back().rfind("Run interrupted after " + std::to_string(n) +
                                                                              " sweeps by " + name + ". ",
                                                                          0),
                          0u);
            }
            if (before == 0)
                std::cerr << e->name << " " << name << ": no try came while the inputs were read (a loaded machine)\n";
        }
}

// The progress line: on a terminal, redrawn in place and erased at the
// end; never in a pipe, never with --quiet, never on standard output. Each
// run goes on until it has run well past the first quarter second, then is
// stopped by SIGTERM.
TEST(RunOptions, ProgressLineOnlyOnATerminal) {
    // The folder must be the second option word, because the path to theta.out is built from
    // options[1].
    struct Case {
        std::vector<std::string> options;
        bool terminal;
        bool shown;
    };
    // The two runs without the line each lack one condition: the first is on a terminal but quiet,
    // the second is not quiet but writes to a pipe.
    const Case cases[] = {{{"--out", "t"}, true, true}, {{"--out", "q", "--quiet"}, true, false},
                          {{"--out", "p"}, false, false}};
    for (const Estimator* e : kEstimators)
        for (const Case& c : cases) {
            ExampleRun r(*e);
            Started p = start_program(r.dir.path, r.argv(c.options, 1000000), c.terminal);
            const fs::path theta = r.dir.path / c.options[1] / "theta.out";
            // The first line shows that reading the data is over, so the pause that follows is
            // spent in sweeps and not in setup.
            ASSERT_TRUE(wait_for_lines(theta, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            // Asks for one line more than the file holds after the pause, which proves that the
            // run is still sweeping before it is stopped.
            ASSERT_TRUE(wait_for_lines(theta, static_cast<int>(line_count(read_file(theta))) + 1));
            kill(p.pid, SIGTERM);
            const RunResult res = finish_program(p);
            EXPECT_EQ(res.status, 143) << e->name << res.err;
            // Checked in all three cases, since standard output has to stay free of progress text
            // even when the line is shown.
            EXPECT_EQ(res.out.find("sweep"), std::string::npos);
            if (!c.shown) {
                EXPECT_EQ(res.err, "") << e->name;
                continue;
            }
            // The carriage return comes first, so every redraw starts at the left edge and writes
            // over the one before.
            EXPECT_EQ(res.err.rfind("\rsweep ", 0), 0u) << e->name << res.err;
            EXPECT_NE(res.err.find(" of 1000000, "), std::string::npos);
            EXPECT_NE(res.err.find(" sweeps/s, "), std::string::npos);
            // The escape sequence clears to the end of the line; without it the tail of a longer
            // earlier line would remain visible.
            EXPECT_NE(res.err.find(" left\033[K"), std::string::npos);
            const std::string erase = "\r\033[K";
            // The last four bytes must be the erase, so nothing is printed after it, even in a run
            // ended by a signal.
            EXPECT_EQ(res.err.substr(res.err.size() - erase.size()), erase);  // erased at the end
        }
}

// -h is --help in every program, and a word that looks like an option but
// is none is refused before anything is read or written.
TEST(RunOptions, EveryProgramTakesDashHAndRefusesUnknownOptions) {
    // Unlike the option tests above, this table names each program itself, as two of them are not
    // estimators and have no example set here.
    struct Case {
        const char* name;
        const char* bin;
        std::vector<std::string> unknown;
        std::string message;
    };
    // For gradex-sim the bad option comes after a valid --out, so the test shows that the whole
    // command line is checked before the folder set is made.
    const Case cases[] = {
        {"gradex", GRADEX_BIN, {"--lag", "20"}, "gradex: unknown option --lag (gradex --help lists the options)\n"},
        {"gradex-mc", GRADEX_MC_BIN, {"--lag", "20"},
         "gradex-mc: unknown option --lag (gradex-mc --help lists the options)\n"},
        {"chainvar", CHAINVAR_BIN, {"--lag", "20"}, "chainvar: unknown option --lag (chainvar --help lists the options)\n"},
        {"gradex-sim", GRADEX_SIM_BIN, {"rater", "--out", "set", "--lag", "20"},
         "gradex-sim: unknown option --lag (gradex-sim --help lists the options)\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        fs::create_directory(dir.path / "output");  // chainvar's folder, which must stay empty
        // Help is asked for first, so the folder checks at the end cover these two runs as well as
        // the refused one.
        const RunResult h = run_program(dir.path, {c.bin, "-h"});
        const RunResult help = run_program(dir.path, {c.bin, "--help"});
        EXPECT_EQ(h.status, 0) << c.name;
        EXPECT_EQ(h.out, help.out) << c.name;
        EXPECT_FALSE(h.out.empty());
        std::vector<std::string> argv{c.bin};
        argv.insert(argv.end(), c.unknown.begin(), c.unknown.end());
        const RunResult bad = run_program(dir.path, argv);
        EXPECT_EQ(bad.status, 2) << c.name;
        EXPECT_EQ(bad.err, c.message);
        EXPECT_EQ(bad.out, "");
        // No input files exist here, so a program that began its work before checking options
        // would fail with another message or leave something behind.
        EXPECT_TRUE(fs::is_empty(dir.path / "output")) << c.name;
        EXPECT_FALSE(fs::exists(dir.path / "set")) << c.name;
    }
}
