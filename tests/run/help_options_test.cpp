// Each estimator's --help lists exactly the options it takes: every option
// of the parser's table, used as a run uses it, runs when the help lists it
// and is refused when it does not.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "estimators.hpp"
#include "run_options.hpp"

using namespace run_test;

namespace {

// The options the --help text lists: the first word of each line of its
// options list.
std::set<std::string> listed_options(const std::string& help) {
    std::set<std::string> listed;
    const std::vector<std::string> lines = split_lines(help);
    std::size_t i = 0;
    while (i < lines.size() && lines[i].rfind("Options ", 0) != 0)
        ++i;
    for (++i; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.rfind("  --", 0) == 0)
            listed.insert(l.substr(2, l.find(' ', 2) - 2));
    }
    return listed;
}

// How the ratings are given: the positional form, or a table with its counts.
enum class Form { positional, table, tables };

// A command line that uses an option (with the options it needs).
struct Use {
    const char* option;
    std::vector<std::string> words;
    Form form = Form::positional;
};

const std::vector<Use>& uses() {
    static const std::vector<Use> all{
        {"--seed", {"--seed", "5"}},
        {"--chain", {"--chain", "1"}},
        {"--out", {"--out", "o"}},
        {"--chains", {"--chains", "2", "--out", "fit"}},
        {"--scores", {"--scores", "1"}},
        {"--quiet", {"--quiet"}},
        {"--max-memory", {"--max-memory", "4096"}},
        {"--threads", {"--threads", "2"}},
        {"--adapt", {"--adapt", "2", "--out", "adapted"}},
        {"--scales", {"--scales", "adapted/scales.out"}},  // written by the --adapt run above
        {"--table", {"--table", "ratings.csv"}, Form::table},
        {"--items", {"--table", "ratings.csv", "--items", "items.csv"}, Form::table},
        {"--groups", {"--groups", "one"}},
        {"--mc-table", {"--table", "ratings.csv", "--mc-table", "mc.csv", "--rater-table", "raters.csv"}, Form::tables},
        {"--rater-table", {"--table", "ratings.csv", "--mc-table", "mc.csv", "--rater-table", "raters.csv"},
         Form::tables},
        {"--monitor", {"--monitor", "all"}},
        {"--sampler", {"--sampler", "nuts", "--warmup", "2"}},
        {"--warmup", {"--sampler", "nuts", "--warmup", "2"}},
    };
    return all;
}

}  // namespace

TEST(RunOptions, HelpListsExactlyTheOptionsEachEstimatorTakes) {
    const int nsim = 4;
    std::set<std::string> used;
    for (const Use& u : uses())
        used.insert(u.option);
    for (const hrm::OptionSpec& spec : hrm::kEstimatorOptions)
        EXPECT_TRUE(used.count(spec.name)) << spec.name << ": no command line here uses it";
    for (const Estimator* e : kEstimators) {
        SCOPED_TRACE(e->name);
        ExampleRun r(*e);
        const fs::path tables = fs::path(EXAMPLES_DIR) / (std::string(e->example) + "-table");
        for (const auto& f : fs::directory_iterator(tables))
            if (f.path().extension() == ".csv")
                fs::copy_file(f.path(), r.dir.path / f.path().filename());
        const RunResult help = run_program(r.dir.path, {e->bin, "--help"});
        ASSERT_EQ(help.status, 0);
        const std::set<std::string> listed = listed_options(help.out);
        EXPECT_TRUE(listed.count("--seed") && listed.count("--table")) << help.out;
        for (const std::string& o : listed)
            EXPECT_TRUE(used.count(o)) << o << " is listed but is no option of the parser";
        for (const Use& u : uses()) {
            SCOPED_TRACE(u.option);
            std::vector<std::string> argv{e->bin};
            argv.insert(argv.end(), u.words.begin(), u.words.end());
            std::vector<std::string> counts;
            if (u.form == Form::positional)
                counts = e->args(nsim);
            else if (u.form == Form::table && e == &kGradexMc)
                counts = {"8", "2", std::to_string(nsim)};  // NMC DCOL NSIM
            else
                counts = {std::to_string(nsim)};
            argv.insert(argv.end(), counts.begin(), counts.end());
            std::vector<std::string> unlisted;
            for (const std::string& w : u.words)
                if (w.rfind("--", 0) == 0 && !listed.count(w))
                    unlisted.push_back(w);
            const RunResult res = run_program(r.dir.path, argv);
            if (unlisted.empty()) {
                EXPECT_EQ(res.status, 0) << res.err;
                continue;
            }
            // Refused with one line that names an option the help leaves out.
            EXPECT_EQ(res.status, 2) << res.err;
            EXPECT_EQ(split_lines(res.err).size(), 1u) << res.err;
            bool named = false;
            for (const std::string& o : unlisted)
                named = named || res.err.rfind(std::string(e->name) + ": " + o, 0) == 0;
            EXPECT_TRUE(named) << res.err;
        }
    }
}

// The help fits a terminal of 80 columns.
TEST(RunOptions, HelpLinesFitEightyColumns) {
    for (const Estimator* e : kEstimators) {
        ScratchDir dir;
        const RunResult help = run_program(dir.path, {e->bin, "--help"});
        ASSERT_EQ(help.status, 0);
        for (const std::string& line : split_lines(help.out))
            EXPECT_LE(line.size(), 80u) << e->name << ": " << line;
    }
}
