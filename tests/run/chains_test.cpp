// --chains K: every chain of a fit writes the files of the same chain run
// alone, whatever the threads; one Ctrl-C or SIGTERM ends every chain as it
// ends a run; gradex-summary reads the fit's folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "estimators.hpp"
#include "terminal.hpp"

using namespace run_test;

namespace {

// A log without its two clock lines.
std::string log_draws(const std::string& log) {
    std::string out;
    // The start line is matched at its beginning, but the duration text anywhere in a line, so
    // such a line is dropped whole even when other words come before it.
    for (const std::string& line : split_lines(log))
        if (line.rfind("Program started at ", 0) != 0 && line.find("Program lasted for ") == std::string::npos)
            out += line + "\n";
    return out;
}

std::vector<std::string> folder_files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Used both for the folders expected inside a fit and as --out for the chains run alone, so the
// two sides can be paired by name.
std::string chain_name(int k) { return "chain" + std::to_string(k); }

}  // namespace

// For each estimator and sampler, six chains run alone serve as the reference for three fits. The
// fits differ in first chain and thread count, and must match the reference in standard output, in
// file lists and in file contents.
TEST(Chains, EachChainWritesTheFilesOfTheChainRunAlone) {
    // Twelve is more than the 5 given to --adapt and --warmup and the 4 given to --scores, so the
    // run goes on beyond those settings.
    const int nsim = 12;
    struct Sampler {
        const char* name;
        std::vector<std::string> options;
    };
    const Sampler samplers[] = {{"default", {"--scores", "4"}},
                                {"--adapt", {"--adapt", "5", "--scores", "4"}},
                                {"--sampler nuts", {"--sampler", "nuts", "--warmup", "5", "--scores", "4"}}};
    struct Fit {
        int first;
        const char* threads;
    };
    // Four chains are run on fewer threads than chains and on more. The last fit covers chains 2
    // to 5, which is why the reference set goes up to chain 5.
    const Fit fits[] = {{0, "1"}, {0, "8"}, {2, "8"}};
    for (const Estimator* e : kEstimators)
        for (const Sampler& s : samplers) {
            // A new example folder for each sampler, because the chain and fit folder names are
            // the same for all of them.
            ExampleRun r(*e);
            // The chains run alone, chains 0 to 5, one thread each.
            std::vector<RunResult> alone;
            for (int k = 0; k < 6; ++k) {
                std::vector<std::string> o{"--chain", std::to_string(k), "--out", chain_name(k)};
                o.insert(o.end(), s.options.begin(), s.options.end());
                alone.push_back(r.run(o, nsim));
                ASSERT_EQ(alone.back().status, 0) << e->name << alone.back().err;
            }
            for (const Fit& f : fits) {
                const std::string what = std::string(e->name) + ", " + s.name + ", --chain " +
                                         std::to_string(f.first) + ", " + f.threads + " threads";
                // The name holds both settings, as in fit0-1, fit0-8 and fit2-8, so the fits do
                // not write over one another.
                const std::string dir = std::string("fit") + std::to_string(f.first) + "-" + f.threads;
                std::vector<std::string> o{"--chains", "4", "--out", dir, "--threads", f.threads};
                // Chain 0 is left to the default, so the fits without --chain also check that
                // numbering starts at 0.
                if (f.first != 0)
                    o.insert(o.end(), {"--chain", std::to_string(f.first)});
                o.insert(o.end(), s.options.begin(), s.options.end());
                const RunResult fit = r.run(o, nsim);
                ASSERT_EQ(fit.status, 0) << what << fit.err;
                EXPECT_EQ(fit.err, "") << what;
                // Standard output: the run summary once, then each chain's own
                // output after a line naming it.
                const std::string head = "chain " + std::to_string(f.first) + ": " + dir + "/";
                // Whatever comes before the first chain's line is taken as the run summary.
                const std::size_t summary_end = fit.out.find(head);
                ASSERT_NE(summary_end, std::string::npos) << what << fit.out;
                const std::string summary = fit.out.substr(0, summary_end);
                std::string expected = summary;
                for (int k = f.first; k < f.first + 4; ++k) {
                    const RunResult& a = alone[static_cast<std::size_t>(k)];
                    // The summary must also open the output of the chain run alone; only then does
                    // cutting off its length leave that chain's own part.
                    ASSERT_EQ(a.out.rfind(summary, 0), 0u) << what;
                    expected += "chain " + std::to_string(k) + ": " + dir + "/" + chain_name(k) + "\n" +
                                a.out.substr(summary.size());
                }
                EXPECT_EQ(fit.out, expected) << what;
                const fs::path fit_dir = r.dir.path / dir;
                // The list is written in sorted order to match folder_files: the chain names have
                // one digit each, and "run.json" sorts after them.
                EXPECT_EQ(folder_files(fit_dir), (std::vector<std::string>{chain_name(f.first), chain_name(f.first + 1),
                                                                            chain_name(f.first + 2),
                                                                            chain_name(f.first + 3), "run.json"}))
                    << what;
                for (int k = f.first; k < f.first + 4; ++k) {
                    const std::string c = dir + "/" + chain_name(k);
                    // The lists of files must agree before the contents are read, so a missing or
                    // extra file ends the test here instead of showing up as a difference in
                    // contents.
                    ASSERT_EQ(folder_files(r.dir.path / c), folder_files(r.dir.path / chain_name(k))) << what;
                    for (const std::string& file : folder_files(r.dir.path / chain_name(k))) {
                        const std::string a = r.file(chain_name(k), file), b = r.file(c, file);
                        // The log and the run record are compared through their filters, the log
                        // without its clock lines; the other files must match byte for byte.
                        if (file == "log.out")
                            EXPECT_EQ(log_draws(b), log_draws(a)) << what << ", chain " << k;
                        else if (file == "run.json")
                            EXPECT_EQ(run_record_draws(b), run_record_draws(a)) << what << ", chain " << k;
                        else
                            EXPECT_EQ(b, a) << what << ", chain " << k << ", " << file;
                    }
                }
            }
        }
}

// A chain's run.json names the command that runs it alone: run, it writes
// the chain's files again.
TEST(Chains, AChainsRecordedCommandRunsItAlone) {
    ExampleRun r(kGradex);
    // Starting at 5, two chains are chains 5 and 6, and the 4 threads are shared out as 2 for
    // each.
    ASSERT_EQ(r.run({"--quiet", "--chains", "2", "--chain", "5", "--out", "fit", "--threads", "4"}, 8).status, 0);
    const std::string j = r.file("fit/chain6", "run.json");
    // The recorded command has --chain 6 in place of --chains 2, the chain's own folder for --out,
    // and its share of the threads. The expected text stops after data.txt, so any later arguments
    // are not checked here.
    const std::string expected = std::string("\"command_line\": [\"") + GRADEX_BIN +
                                 "\", \"--chain\", \"6\", \"--out\", \"fit/chain6\", \"--threads\", \"2\", "
                                 "\"--quiet\", \"data.txt\"";
    EXPECT_NE(j.find(expected), std::string::npos) << j;
    const std::string fit = r.file("fit", "run.json");
    // The fit's own record keeps the settings of the whole fit, so it has all 4 threads where the
    // chain's command has 2. The folder names are relative to the fit's folder.
    for (const std::string& part : {std::string("\"first_chain\": 5,"), std::string("\"chains\": 2,"),
                                    std::string("\"chain_folders\": [\n    \"chain5\",\n    \"chain6\"\n  ],"),
                                    std::string("\"threads\": 4,"), std::string("\"sweeps_planned\": 8,"),
                                    std::string("\"interrupted_by\": null")})
        EXPECT_NE(fit.find(part), std::string::npos) << part << "\n" << fit;
}

// Each refusal must give status 2, the exact message on standard error and nothing on standard
// output, and must leave no new folder behind.
TEST(Chains, BadFitOptionsAreRefusedBeforeAnyFile) {
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    // The highest chain number is 255, so 4 chains from 253 would need 256 and are refused, while
    // a count of 256 is still in range when counting starts at 0.
    const Case cases[] = {
        {{"--chains", "4"}, "gradex: --chains K needs --out DIR (the chains' folders are made in it)\n"},
        {{"--chains", "4", "--chain", "253", "--out", "f"},
         "gradex: --chains K: chains 253 to 256 go past 255 (--chain F names the first)\n"},
        {{"--chains", "0", "--out", "f"}, "gradex: --chains K: 0 is out of range (1 to 256)\n"},
        {{"--chains", "2", "--out", "taken"}, "gradex: --out DIR: taken/chain1 exists and is not a folder\n"},
    };
    for (const Case& c : cases) {
        ExampleRun r(kGradex);
        // chain1 is made a plain file, so it is the second chain's folder that cannot be made.
        // That chain0 is absent afterwards shows that all the folders are checked before the first
        // is created.
        fs::create_directory(r.dir.path / "taken");
        write_file(r.dir.path / "taken" / "chain1", "notes\n");
        const RunResult res = r.run(c.options, 5);
        EXPECT_EQ(res.status, 2) << c.message;
        EXPECT_EQ(res.err, c.message);
        EXPECT_EQ(res.out, "");
        EXPECT_FALSE(fs::exists(r.dir.path / "f"));
        EXPECT_FALSE(fs::exists(r.dir.path / "taken" / "chain0"));
    }
}

// One Ctrl-C (or SIGTERM) stops every chain on a whole sweep: each folder is
// what an interrupted run leaves, the fit's run.json says so, and
// gradex-summary reads the fit's folder.
TEST(Chains, OneInterruptEndsEveryChainCleanly) {
    struct Case {
        const Estimator* est;
        bool terminal;  // Ctrl-C typed into a terminal, or kill with SIGTERM
        const char* threads;
    };
    // The two cases cover both signals, both estimators, and a fit with a thread for every chain
    // as well as one with fewer threads than chains.
    for (const Case c : {Case{&kGradex, true, "3"}, Case{&kGradexMc, false, "2"}}) {
        const Estimator& e = *c.est;
        ExampleRun r(e);
        // A million sweeps are asked for so that the signal, not the planned end, is what stops
        // the program.
        Started p = start_program(
            r.dir.path, r.argv({"--chains", "3", "--out", "fit", "--scores", "2", "--threads", c.threads}, 1000000),
            c.terminal);
        // On fewer threads than chains, chains run two at a time: the third
        // starts when one of the first two ends, so a signal leaves it one
        // sweep.
        const int running = c.threads[0] - '0';
        // The signal is held back until each running chain has written ten lines, so it lands
        // while they are sampling and the lower bound of 10 below holds.
        for (int k = 0; k < running; ++k)
            ASSERT_TRUE(wait_for_lines(r.dir.path / "fit" / chain_name(k) / "theta.out", 10)) << e.name;
        if (c.terminal) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past the first redraw
            // Byte 3 is what Ctrl-C sends; the terminal turns it into SIGINT, so the program gets
            // the signal as it would from a keyboard.
            type_into(p, "\x03");
        }
        else
            kill(p.pid, SIGTERM);
        const RunResult res = finish_program(p);
        const std::string sig = c.terminal ? "SIGINT" : "SIGTERM";
        // By shell custom the status is 128 plus the signal number: 130 for SIGINT (2) and 143 for
        // SIGTERM (15).
        EXPECT_EQ(res.status, c.terminal ? 130 : 143) << e.name << res.err;
        if (c.terminal) {  // one line for the fit, erased at the end
            EXPECT_NE(res.err.find("\rsweep "), std::string::npos) << res.err;
            EXPECT_NE(res.err.find(" of 1000000 in 3 chains, "), std::string::npos) << res.err;
            // The size is checked first because the subtraction below would wrap around on a
            // shorter text and make substr throw.
            ASSERT_GE(res.err.size(), 4u);
            EXPECT_EQ(res.err.substr(res.err.size() - 4), "\r\033[K");
        } else {
            EXPECT_EQ(res.err, "");
        }
        std::string done;
        for (int k = 0; k < 3; ++k) {
            const std::string dir = "fit/" + chain_name(k);
            // The number of lines in theta.out is taken as the chain's sweep count, and the other
            // files, the log and the records are all held to it.
            const std::size_t n = split_lines(r.file(dir, "theta.out")).size();
            if (k < running)
                ASSERT_GE(n, 10u);
            else
                ASSERT_EQ(n, 1u);
            // draw_files and lines_per_sweep run in parallel. An exact multiple of n shows that no
            // file stopped partway through a sweep or a sweep ahead of the others.
            for (std::size_t i = 0; i < e.draw_files.size(); ++i)
                EXPECT_EQ(split_lines(r.file(dir, e.draw_files[i])).size(), n * e.lines_per_sweep[i])
                    << e.name << " " << dir << " " << e.draw_files[i];
            const std::vector<std::string> log = split_lines(r.file(dir, "log.out"));
            EXPECT_EQ(log.back().rfind("Run interrupted after " + std::to_string(n) + " sweeps by " + sig + ". ", 0), 0u)
                << log.back();
            // With --scores 2 the first two sweeps are left out of the count: n = 12 gives 10, and
            // the late chain with a single sweep gives 0, not a negative number.
            EXPECT_EQ(split_on(split_lines(r.file(dir, "scores.out"))[1], ' ')[3], std::to_string(n > 2 ? n - 2 : 0));
            const std::string j = r.file(dir, "run.json");
            EXPECT_NE(j.find("\"sweeps_done\": " + std::to_string(n) + ","), std::string::npos) << j;
            EXPECT_NE(j.find("\"" + sig + "\""), std::string::npos) << j;
            // Collects the counts in the layout of the fit's JSON list, one to a line with a comma
            // before each but the first, for the comparison after the loop.
            done += (k ? ",\n    " : "\n    ") + std::to_string(n);
        }
        const std::string fit = r.file("fit", "run.json");
        EXPECT_NE(fit.find("\"sweeps_done\": [" + done + "\n  ],"), std::string::npos) << fit;
        EXPECT_NE(fit.find("\"interrupted_by\": \"" + sig + "\""), std::string::npos) << fit;
        // In the SIGTERM case this also checks that the summary accepts a chain that has just one
        // sweep.
        const RunResult summary = run_program(r.dir.path, {GRADEX_SUMMARY_BIN, "--threads", "3", "fit"});
        EXPECT_EQ(summary.status, 0) << summary.err;
        EXPECT_NE(summary.out.find("3 chains"), std::string::npos) << summary.out;
    }
}

// The chains read the same data: a warning about it is printed once.
TEST(Chains, AWarningAboutTheDataIsPrintedOnce) {
    ExampleRun r(kGradex);
    const fs::path data = r.dir.path / "data.txt";
    // The added line is there to draw a warning from the program.
    write_file(data, read_file(data) + "7 7\n");
    const RunResult alone = r.run({"--out", "alone"}, 3);
    ASSERT_EQ(alone.status, 0) << alone.err;
    // Makes sure that a warning did appear; otherwise the last comparison could pass with both
    // texts empty.
    ASSERT_NE(alone.err.find("warning"), std::string::npos) << alone.err;
    // The fit is run with --quiet and the single run without it, so equal error output shows both
    // that the warning survives --quiet and that three chains do not repeat it.
    const RunResult fit = r.run({"--quiet", "--chains", "3", "--threads", "3", "--out", "fit"}, 3);
    ASSERT_EQ(fit.status, 0) << fit.err;
    EXPECT_EQ(fit.err, alone.err);
}

// A fit from a table: every chain reads the same rows (the table is read
// once, before the chains are set up), so each writes the files of the
// chain run alone, in both estimators.
TEST(Chains, AFitFromATableWritesTheChainsRunAlone) {
    struct Case {
        const Estimator* est;
        const char* example;
        std::vector<std::string> inputs;
        std::vector<std::string> table_args;
    };
    const Case cases[] = {
        {&kGradex, "ratermode-table", {"ratings.csv", "items.csv"}, {"--table", "ratings.csv", "--items", "items.csv"}},
        {&kGradexMc,
         "mixed-table",
         {"ratings.csv", "mc.csv", "raters.csv"},
         {"--table", "ratings.csv", "--mc-table", "mc.csv", "--rater-table", "raters.csv"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder with copies of the example's tables, so the relative names
        // in table_args resolve there and the outputs stay out of the examples.
        ScratchDir dir;
        for (const std::string& f : c.inputs)
            fs::copy_file(fs::path(EXAMPLES_DIR) / c.example / f, dir.path / f);
        // Puts the command together in one order for the fit and the single chains: program,
        // options, table arguments, then the 6 sweeps. Only the options differ between the two.
        auto run = [&](std::vector<std::string> options) {
            std::vector<std::string> a{c.est->bin};
            a.insert(a.end(), options.begin(), options.end());
            a.insert(a.end(), c.table_args.begin(), c.table_args.end());
            a.push_back("6");
            return run_program(dir.path, a);
        };
        // --monitor all is given on both sides, so that monitored.out can be compared along with
        // the draws.
        const RunResult fit = run({"--quiet", "--chains", "3", "--threads", "3", "--out", "fit", "--monitor", "all"});
        ASSERT_EQ(fit.status, 0) << c.est->name << fit.err;
        for (int k = 0; k < 3; ++k) {
            const RunResult alone =
                run({"--quiet", "--chain", std::to_string(k), "--out", chain_name(k), "--monitor", "all"});
            ASSERT_EQ(alone.status, 0) << c.est->name << alone.err;
            for (const char* file : c.est->draw_files)
                EXPECT_EQ(read_file(dir.path / "fit" / chain_name(k) / file), read_file(dir.path / chain_name(k) / file))
                    << c.est->name << ", chain " << k << ", " << file;
            // The labels are compared as well as the draws, so a chain of the fit must also name
            // things as the chain run alone does.
            for (const char* file : {"labels.json", "monitored.out"})
                EXPECT_EQ(read_file(dir.path / "fit" / chain_name(k) / file), read_file(dir.path / chain_name(k) / file))
                    << c.est->name << ", chain " << k << ", " << file;
        }
    }
}
