#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "table_runs.hpp"

using namespace table_test;

namespace {

// Every sweep's sum of shifts and of log spreads over each group of raters
// [first, last], from mu_sig_rater.out (pop_var, pop_mean, then phi and psi
// by rater); the largest absolute sum met.
double largest_group_sum(const std::string& draws, const std::vector<std::pair<int, int>>& groups) {
    double worst = 0.0;
    for (const std::string& line : split_lines(draws)) {
        std::vector<double> v;
        for (const std::string& f : split_on(line, ' '))
            if (!f.empty())
                v.push_back(std::strtod(f.c_str(), nullptr));
        for (const auto& [first, last] : groups) {
            double shift = 0.0, log_spread = 0.0;
            for (int k = first; k <= last; ++k) {
                shift += v[static_cast<std::size_t>(2 + 2 * k)];
                log_spread += std::log(v[static_cast<std::size_t>(3 + 2 * k)]);
            }
            worst = std::max({worst, std::fabs(shift), std::fabs(log_spread)});
        }
    }
    return worst;
}

// The wine-style set: 8 wines, 9 judges, one item scored 1 to 5, every
// judge rating every wine (a fixed pattern, no randomness).
std::string wine_table() {
    const char* judges[] = {"Ann", "Bob", "Cé", "Dan", "Eve", "Fay", "Gus", "Hal", "Ivy"};
    std::string t = "wine,judge,score\n";
    t = "examinee,rater,item,score\n";
    for (int w = 0; w < 8; ++w)
        for (int j = 0; j < 9; ++j)
            t += "wine" + std::to_string(w) + "," + judges[j] + ",taste," + std::to_string(1 + (w * 3 + j * (j % 3 + 1)) % 5) +
                 "\n";
    return t;
}

}  // namespace

// One group of all raters: every sweep keeps the sum of all shifts at 0
// and the product of all spreads at 1 (to the files' 6 digits), where the
// default keeps them per fixed group.
TEST(Groups, OneGroupTiesAllRatersTogether) {
    ExampleFolder f;
    const RunResult one = f.positional("one", 40, {"--groups", "one"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("rater groups: 1 of all 10 raters\n"), std::string::npos);
    ASSERT_EQ(f.positional("two", 40).status, 0);
    EXPECT_LT(largest_group_sum(f.file("one", "mu_sig_rater.out"), {{0, 9}}), 1e-4);
    EXPECT_LT(largest_group_sum(f.file("two", "mu_sig_rater.out"), {{0, 6}, {7, 9}}), 1e-4);
    EXPECT_GT(largest_group_sum(f.file("one", "mu_sig_rater.out"), {{0, 6}}), 1e-3);
}

// A rater table's group column: the raters are numbered group by group
// (labels.json says so) and each group keeps its own sums.
TEST(Groups, RaterTableGroupsNumberRatersGroupByGroup) {
    ExampleFolder f;
    f.put("wine.csv", wine_table());
    f.put("items.csv", "item,categories,lowest\ntaste,5,1\n");
    f.put("judges.csv", "rater,group,region\nAnn,B,n\nBob,A,s\nCé,B,n\nDan,A,s\nEve,B,n\nFay,A,s\nGus,B,n\nHal,A,s\nIvy,B,n\n");
    const RunResult r =
        f.gradex({"--out", "g", "--table", "wine.csv", "--items", "items.csv", "--groups", "judges.csv", "40"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("rater groups: 2 (raters 0-4, 5-8)\n"), std::string::npos) << r.out;
    const nlohmann::json j = nlohmann::json::parse(f.file("g", "labels.json"));
    EXPECT_EQ(j["raters"], nlohmann::json({"Ann", "Cé", "Eve", "Gus", "Ivy", "Bob", "Dan", "Fay", "Hal"}));
    EXPECT_LT(largest_group_sum(f.file("g", "mu_sig_rater.out"), {{0, 4}, {5, 8}}), 1e-4);
}

// The wine-style case: 8 wines, 9 judges, one item of 5 categories, one
// group of all raters. The run needs no padding, and gradex-summary reads it
// and names every judge beside its shift, in the table, the report's
// pictures and the pooled scores.
TEST(Groups, WineStyleSetIsSummarisedWithItsNames) {
    ExampleFolder f;
    f.put("wine.csv", wine_table());
    f.put("items.csv", "item,categories,lowest\ntaste,5,1\n");
    for (const char* k : {"0", "1"}) {
        const RunResult r = f.gradex({"--chain", k, "--quiet", "--out", std::string("w") + k, "--table", "wine.csv",
                                      "--items", "items.csv", "--groups", "one", "--monitor", "all", "--scores", "1000", "2000"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    const RunResult s = run_program(
        f.dir.path, {GRADEX_SUMMARY_BIN, "--csv", "s.csv", "--html", "r.html", "--scores", "sc.txt", "w0", "w1"});
    EXPECT_TRUE(s.status == 0) << s.err;
    int k = 0;
    for (const char* judge : {"Ann", "Bob", "Cé", "Dan", "Eve", "Fay", "Gus", "Hal", "Ivy"}) {
        EXPECT_NE(s.out.find("phi[" + std::to_string(k) + "] " + judge + " "), std::string::npos) << judge;
        ++k;
    }
    EXPECT_NE(s.out.find("theta[7] wine7 "), std::string::npos) << s.out;
    // Eight wines say little about the steps of a five-category scale: the
    // summary names them (gamma[0,3]'s posterior is wider than its prior).
    EXPECT_NE(s.out.find("warning: gamma[0,3] (taste): posterior sd "), std::string::npos) << s.out;
    EXPECT_NE(s.out.find(": the data say little about it\n"), std::string::npos);
    const std::string page = f.file(".", "r.html");
    EXPECT_NE(page.find("<th>phi[2] Cé</th>"), std::string::npos);  // the report's table,
    EXPECT_NE(page.find(">phi[2] · "), std::string::npos);            // its trace's title
    EXPECT_NE(page.find("y=\"31\">Cé</text>"), std::string::npos);      // with the name under it
    EXPECT_NE(page.find(">phi[2] Cé</text>"), std::string::npos);     // and its caterpillar row
    const std::vector<std::string> csv = split_lines(f.file(".", "s.csv"));
    EXPECT_EQ(csv[0].substr(csv[0].size() - 6), ",label");
    // The pooled scores keep the index and add the name, quoted.
    const std::vector<std::string> scores = split_lines(f.file(".", "sc.txt"));
    ASSERT_EQ(scores.size(), 9u);
    EXPECT_EQ(scores[0], "examinee eap psd sweeps rhat name");
    EXPECT_EQ(scores[8].substr(0, 2), "7 ");
    EXPECT_EQ(scores[8].substr(scores[8].size() - 8), " \"wine7\"");

    // Names with blanks and quotes stay one field as R's read.table and
    // Python's csv read it; a long name is cut in the pictures and whole in
    // the table.
    nlohmann::json labels = nlohmann::json::parse(f.file("w0", "labels.json"));
    labels["examinees"][0] = "Smith, J.";
    labels["examinees"][1] = "say \"hi\"";
    labels["raters"][2] = "Château de la Grande Rivière";
    f.put("w0/labels.json", labels.dump());
    RunResult t = run_program(f.dir.path, {GRADEX_SUMMARY_BIN, "--html", "r2.html", "--scores", "sc2.txt", "w0", "w1"});
    EXPECT_EQ(t.status, 0) << t.err;
    const std::vector<std::string> named = split_lines(f.file(".", "sc2.txt"));
    ASSERT_EQ(named.size(), 9u);
    EXPECT_EQ(named[1].substr(named[1].size() - 12), " \"Smith, J.\"");
    EXPECT_EQ(named[2].substr(named[2].size() - 13), " \"say \"\"hi\"\"\"");
    const std::string page2 = f.file(".", "r2.html");
    EXPECT_NE(page2.find("<th>phi[2] Château de la Grande Rivière</th>"), std::string::npos);
    EXPECT_NE(page2.find("y=\"31\">Château de la Grande…</text>"), std::string::npos);
}

// What the option cannot do is refused before any output; without it a
// table needs the raters of the two fixed groups.
TEST(Groups, Refusals) {
    ExampleFolder f;
    f.put("wine.csv", wine_table());
    f.put("short.csv", "rater,group\nAnn,A\n");
    f.put("three.csv", "examinee,item,rater,score\na,q,x,0\na,q,y,1\nb,q,z,1\nb,q,x,0\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--groups", "judges.csv", "data.txt", "450", "4", "4", "5", "5", "3", "10", "2", "5"}, 2,
         "gradex: --groups FILE: a rater table names the raters of a table of ratings: give the ratings with --table "
         "FILE (or --groups one)\n"},
        {{"--table", "wine.csv", "--groups", "short.csv", "5"}, 4,
         "gradex: short.csv: rater \"Bob\" of wine.csv is in no group (give every rater a row)\n"},
        {{"--table", "three.csv", "5"}, 4,
         "gradex: three.csv: 3 raters, at least 8 are needed (raters 0 to 6 form the first rater group, 7 onwards the "
         "second)\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--out", "o"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = f.gradex(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(fs::exists(f.dir.path / "o"));
    }
    const RunResult mc = run_program(f.dir.path, {GRADEX_MC_BIN, "--groups", "one", "--table", "wine.csv", "0", "1", "5"});
    EXPECT_EQ(mc.status, 2);
    EXPECT_EQ(mc.err, "gradex-mc: --groups: gradex-mc's raters form no groups (their shifts and spreads are regressed on "
                      "the design)\n");
}
