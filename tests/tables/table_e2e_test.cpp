#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "table_runs.hpp"

using namespace table_test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The example table's rows (header first); its fields hold no quote or comma.
Rows example_rows(const ExampleFolder& f) {
    Rows rows;
    for (const std::string& line : split_lines(f.file(".", "ratings.csv")))
        rows.push_back(split_on(line, ','));
    return rows;
}

std::string join(const Rows& rows, char sep, const std::string& eol, std::function<std::string(const std::string&)> field) {
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            text += (i ? std::string(1, sep) : "") + field(row[i]);
        text += eol;
    }
    return text;
}

std::string as_is(const std::string& s) { return s; }

// The fields of a CSV line whose quoted fields hold no quote.
std::vector<std::string> csv_fields(const std::string& line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// The rows that first name an examinee, item or rater, in order, then the
// others in reverse: another order that numbers every name as the table does.
Rows first_names_then_reversed(const Rows& rows) {
    Rows front{rows[0]}, back;
    std::set<std::string> seen;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        bool names_new = false;
        for (int c = 0; c < 3; ++c)
            names_new |= seen.insert(std::to_string(c) + rows[i][c]).second;
        (names_new ? front : back).push_back(rows[i]);
    }
    front.insert(front.end(), back.rbegin(), back.rend());
    return front;
}

}  // namespace

// The example as a table, in the data file's order, draws the positional
// run's chains byte for byte; so does every other way of writing the same
// table: TSV, CR LF line ends with a byte-order mark, columns in another
// order with quoted names, the item table left out (every top category is
// used), another row order that names everything first in the same order.
TEST(TableRun, SameDrawsAsThePositionalRun) {
    ExampleFolder f;
    ASSERT_EQ(f.positional("pos", 150).status, 0);
    const Rows rows = example_rows(f);
    Rows moved{{"score", "mode", "rater", "examinee", "item"}};  // names quoted, with a comma and a quote
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& r = rows[i];
        moved.push_back({r[3], r[4], "\"" + r[2] + ",\"\"x\"\"\"", "\"" + r[0] + "\"", r[1]});
    }
    f.put("tab.tsv", join(rows, '\t', "\n", as_is));
    f.put("crlf.csv", "\xEF\xBB\xBF" + join(rows, ',', "\r\n", as_is));
    f.put("moved.csv", join(moved, ',', "\n", as_is));
    f.put("order.csv", join(first_names_then_reversed(rows), ',', "\n", as_is));
    const std::vector<std::vector<std::string>> forms = {
        {"--table", "ratings.csv", "--items", "items.csv"}, {"--table", "ratings.csv"}, {"--table", "tab.tsv"},
        {"--table", "crlf.csv"}, {"--table", "moved.csv"}, {"--table", "order.csv"}};
    for (std::size_t i = 0; i < forms.size(); ++i) {
        std::vector<std::string> args = {"--out", "t" + std::to_string(i)};
        args.insert(args.end(), forms[i].begin(), forms[i].end());
        args.push_back("150");
        const RunResult r = f.gradex(args);
        ASSERT_EQ(r.status, 0) << forms[i][1] << ": " << r.err;
        for (const std::string& d : kDrawFiles)
            EXPECT_EQ(f.file("t" + std::to_string(i), d), f.file("pos", d)) << forms[i][1] << " " << d;
    }
}

// The fast-mixing mode on threads reads the same record from a table.
TEST(TableRun, FastModeOnThreadsSameDraws) {
    ExampleFolder f;
    ASSERT_EQ(f.positional("pos", 60, {"--adapt", "30", "--threads", "3"}).status, 0);
    const RunResult r = f.gradex({"--out", "t", "--adapt", "30", "--threads", "3", "--table", "ratings.csv", "60"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& d : kDrawFiles)
        EXPECT_EQ(f.file("t", d), f.file("pos", d)) << d;
    EXPECT_EQ(f.file("t", "scales.out"), f.file("pos", "scales.out"));
}

// labels.json names what the indices number, and the run summary the coding.
TEST(TableRun, LabelsNameTheIndices) {
    ExampleFolder f;
    const RunResult r = f.gradex({"--out", "t", "--table", "ratings.csv", "--items", "items.csv", "--scores", "2", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(f.file("t", "labels.json"));
    EXPECT_EQ(j["table"], "ratings.csv");
    ASSERT_EQ(j["examinees"].size(), 450u);
    EXPECT_EQ(j["examinees"][419], "e419");
    EXPECT_EQ(j["items"], nlohmann::json({"q0", "q1", "q2", "q3"}));
    EXPECT_EQ(j["raters"][9], "r9");
    EXPECT_EQ(j["modes"], nlohmann::json({"none", "1", "2"}));
    std::vector<int> counts;
    for (const auto& c : j["categories"]) {
        EXPECT_EQ(c["lowest"], 0);
        counts.push_back(c["count"]);
    }
    EXPECT_EQ(counts, (std::vector<int>{4, 5, 5, 3}));
    EXPECT_NE(r.out.find("item q3: scores 0..2 are categories 0-2 (item table)\n"), std::string::npos) << r.out;
    EXPECT_NE(f.file("t", "run.json").find("\n  \"table\": \"ratings.csv\",\n"), std::string::npos);

    // Labels that name fewer examinees than the pooled scores hold (but all
    // of theta.out's) are refused before any file is written.
    nlohmann::json cut = j;
    cut["examinees"].erase(cut["examinees"].begin() + 440, cut["examinees"].end());
    f.put("t/labels.json", cut.dump());
    const RunResult s = run_program(f.dir.path, {GRADEX_SUMMARY_BIN, "--burn", "1", "--scores", "sc.txt", "t"});
    EXPECT_EQ(s.status, 4);
    EXPECT_EQ(s.err, "gradex-summary: t/labels.json: names 440 examinees, but scores.out holds examinee 440 (labels of "
                     "another run?)\n");
    EXPECT_FALSE(fs::exists(f.dir.path / "sc.txt"));
}

// A scale that starts at 1 (an item table with a lowest category) is the
// same set shifted: the same draws.
TEST(TableRun, LowestCategoryShiftsTheScale) {
    ExampleFolder f;
    ASSERT_EQ(f.positional("pos", 60).status, 0);
    Rows rows = example_rows(f);
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i][3] != "NA")
            rows[i][3] = std::to_string(std::atoi(rows[i][3].c_str()) + 1);
    f.put("one.csv", join(rows, ',', "\n", as_is));
    f.put("one_items.csv", "item,lowest,categories\nq0,1,4\nq1,1,5\nq2,1,5\nq3,1,3\n");
    const RunResult r = f.gradex({"--out", "t", "--table", "one.csv", "--items", "one_items.csv", "60"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& d : kDrawFiles)
        EXPECT_EQ(f.file("t", d), f.file("pos", d)) << d;
    EXPECT_NE(r.out.find("item q0: scores 1..4 are categories 0-3 (item table)\n"), std::string::npos) << r.out;
}

namespace {

// gradex-summary's mean and Monte Carlo error of every parameter of the
// chains in folders, after burn sweeps, keyed by name through rename.
std::map<std::string, std::pair<double, double>> posterior(const ExampleFolder& f, const std::vector<std::string>& folders,
                                                           int burn, std::function<std::string(const std::string&)> rename) {
    std::vector<std::string> args = {GRADEX_SUMMARY_BIN, "--burn", std::to_string(burn), "--csv", "s.csv"};
    args.insert(args.end(), folders.begin(), folders.end());
    const RunResult r = run_program(f.dir.path, args);
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
    std::map<std::string, std::pair<double, double>> out;
    const std::vector<std::string> lines = split_lines(f.file(".", "s.csv"));
    const std::vector<std::string> header = csv_fields(lines[0]);
    const std::size_t mean = 1, mcse = static_cast<std::size_t>(
                                        std::find(header.begin(), header.end(), "mcse_mean") - header.begin());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> c = csv_fields(lines[i]);
        if (c[0].rfind("theta[", 0) == 0)
            continue;  // the monitored examinees are others in the relabelled run
        out[rename(c[0])] = {std::strtod(c[mean].c_str(), nullptr), std::strtod(c.at(mcse).c_str(), nullptr)};
    }
    return out;
}

}  // namespace

// Examinees and items in another order, and the raters of each rater group
// in another order within it: the model is the same, so the posterior of
// every item, rater, mode and population parameter, matched by name, agrees
// within 3 combined Monte Carlo errors.
TEST(TableRun, RelabelledTableGivesTheSamePosterior) {
    ExampleFolder f;
    const Rows rows = example_rows(f);
    std::mt19937 rng(20);
    std::vector<int> examinee(450), item = {3, 1, 0, 2}, rater = {4, 0, 6, 2, 5, 1, 3, 9, 7, 8};
    std::iota(examinee.begin(), examinee.end(), 0);
    std::shuffle(examinee.begin(), examinee.end(), rng);
    std::vector<int> rank_e(450), rank_q(4), rank_k(10);  // a name's new index
    for (int i = 0; i < 450; ++i)
        rank_e[examinee[i]] = i;
    for (int i = 0; i < 4; ++i)
        rank_q[item[i]] = i;
    for (int i = 0; i < 10; ++i)
        rank_k[rater[i]] = i;
    Rows body(rows.begin() + 1, rows.end());
    auto key = [&](const std::vector<std::string>& r) {
        return std::tuple(rank_e[std::atoi(r[0].c_str() + 1)], rank_q[std::atoi(r[1].c_str() + 1)],
                          rank_k[std::atoi(r[2].c_str() + 1)]);
    };
    std::sort(body.begin(), body.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    body.insert(body.begin(), rows[0]);
    f.put("relabelled.csv", join(body, ',', "\n", as_is));

    const int nsim = 4000, burn = 1000;
    std::vector<std::string> pos, tab;
    for (int c = 0; c < 2; ++c) {
        const std::string k = std::to_string(c);
        ASSERT_EQ(f.positional("p" + k, nsim, {"--chain", k, "--quiet"}).status, 0);
        const RunResult r = f.gradex({"--chain", k, "--quiet", "--out", "t" + k, "--table", "relabelled.csv",
                                      std::to_string(nsim)});
        ASSERT_EQ(r.status, 0) << r.err;
        pos.push_back("p" + k);
        tab.push_back("t" + k);
    }
    const nlohmann::json labels = nlohmann::json::parse(f.file("t0", "labels.json"));
    // "beta[2]" -> "beta[q3]"; gamma[i,s] -> gamma[qI,s]; phi/psi[k] -> [rK].
    auto by_name = [](std::function<std::string(int)> item_name, std::function<std::string(int)> rater_name) {
        return [=](const std::string& v) {
            const std::size_t open = v.find('[');
            if (open == std::string::npos)
                return v;
            const std::string family = v.substr(0, open);
            const int index = std::atoi(v.c_str() + open + 1);
            const std::string rest = v.substr(v.find_first_of(",]", open));
            if (family == "beta" || family == "gamma")
                return family + "[" + item_name(index) + rest;
            if (family == "phi" || family == "psi")
                return family + "[" + rater_name(index) + rest;
            return v;
        };
    };
    const auto a = posterior(f, pos, burn, by_name([](int i) { return "q" + std::to_string(i); },
                                                   [](int k) { return "r" + std::to_string(k); }));
    const auto b = posterior(f, tab, burn, by_name([&](int i) { return labels["items"][i].get<std::string>(); },
                                                   [&](int k) { return labels["raters"][k].get<std::string>(); }));
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 30u);
    double largest = 0.0;
    for (const auto& [name, ma] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        const auto mb = b.at(name);
        const double z = (ma.first - mb.first) / std::sqrt(ma.second * ma.second + mb.second * mb.second);
        largest = std::max(largest, std::fabs(z));
        EXPECT_LT(std::fabs(z), 3.0) << name << ": " << ma.first << " +- " << ma.second << " against " << mb.first
                                     << " +- " << mb.second;
    }
    std::printf("largest |z| over %zu parameters: %.2f\n", a.size(), largest);
}

// gradex-mc's ratings as a table draw the positional run's chains.
TEST(TableRun, MixedFormatTableSameDraws) {
    ScratchDir dir;
    for (const char* f : {"cr.txt", "s1MCQRX.txt", "s1designfull.txt", "s1dXTX.txt", "s1dXTXI.txt", "s1dCDXTXI.txt"})
        fs::copy_file(fs::path(EXAMPLES_DIR) / "mixed" / f, dir.path / f);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "mixed-table" / "ratings.csv", dir.path / "ratings.csv");
    RunResult r = run_program(dir.path, {GRADEX_MC_BIN, "--out", "pos", "cr.txt", "300", "2", "4", "5", "6", "8", "6",
                                         "2", "80"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(dir.path, {GRADEX_MC_BIN, "--out", "tab", "--table", "ratings.csv", "8", "2", "80"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* d : {"eta.out", "tau.out", "theta.out", "gamma.out", "beta.out", "mu_sig.out"})
        EXPECT_EQ(read_file(dir.path / "tab" / d), read_file(dir.path / "pos" / d)) << d;
    nlohmann::json j = nlohmann::json::parse(read_file(dir.path / "tab" / "labels.json"));
    EXPECT_EQ(j["raters"].size(), 6u);

    // With the answers and the rater covariates as tables, the program
    // builds X'X, its inverse and the Cholesky factor itself: here they agree
    // with the set's files to the last bit, and so do the draws.
    for (const char* f : {"mc.csv", "raters.csv"})
        fs::copy_file(fs::path(EXAMPLES_DIR) / "mixed-table" / f, dir.path / f);
    for (const char* f : {"s1MCQRX.txt", "s1designfull.txt", "s1dXTX.txt", "s1dXTXI.txt", "s1dCDXTXI.txt"})
        fs::remove(dir.path / f);
    r = run_program(dir.path, {GRADEX_MC_BIN, "--out", "all", "--table", "ratings.csv", "--mc-table", "mc.csv",
                               "--rater-table", "raters.csv", "80"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* d : {"eta.out", "tau.out", "theta.out", "gamma.out", "beta.out", "mu_sig.out"})
        EXPECT_EQ(read_file(dir.path / "all" / d), read_file(dir.path / "pos" / d)) << d;
    j = nlohmann::json::parse(read_file(dir.path / "all" / "labels.json"));
    EXPECT_EQ(j["items"], nlohmann::json({"q0", "q1", "m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7"}));

    // The summary names the rated and the multiple-choice items, and leaves
    // the unnamed multiple-choice items of s1MCQRX.txt without a label.
    r = run_program(dir.path, {GRADEX_SUMMARY_BIN, "all"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nbeta[9] m7 "), std::string::npos) << r.out;
    r = run_program(dir.path, {GRADEX_SUMMARY_BIN, "tab"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nbeta[1] q1 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nbeta[9] "), std::string::npos) << r.out;
}
