// gradex-sim run as a program: the files of each kind of set, the truth and
// its constraints, the design matrices, reproducibility, refused options.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "sim_files.hpp"

namespace fs = std::filesystem;

namespace {

// A wrong line count is recorded without ending the test, and empty text gives an empty string, so
// the caller's comparison still runs instead of indexing an empty vector.
std::string only_line(const std::string& text) {
    const std::vector<std::string> lines = split_lines(text);
    EXPECT_EQ(lines.size(), 1u) << text;
    return lines.empty() ? "" : lines[0];
}

// Shared truth checks of both kinds: every item's steps sum to 0 and are
// ncat - 1 in number; one theta per examinee in order.
void check_items_and_examinees(const Truth& t, const std::vector<int>& ncat, int nresp) {
    // A failed ASSERT here returns from this helper only, and the calling test goes on. The sizes
    // come first because the loop below indexes theta by examinee.
    ASSERT_EQ(t.at("beta").size(), ncat.size());
    ASSERT_EQ(t.at("theta").size(), static_cast<std::size_t>(nresp));
    for (int e = 0; e < nresp; ++e)
        EXPECT_EQ(t.at("theta")[e].index, std::vector<int>{e});
    std::vector<int> steps(ncat.size(), 0);
    std::vector<double> step_sum(ncat.size(), 0.0);
    for (const TruthEntry& g : t.at("gamma")) {
        ASSERT_EQ(g.index.size(), 2u);
        const int q = g.index[0];
        ASSERT_TRUE(q >= 0 && q < static_cast<int>(ncat.size()));
        // steps[q] counts the entries of item q met so far, so it is also the index the next one
        // must carry. An item with 3 categories has to show index 0 and then 1, which leaves the
        // count at 2, the ncat - 1 checked below. Entries of different items may be interleaved.
        EXPECT_EQ(g.index[1], steps[q]) << "steps of item " << q << " out of order";
        ++steps[q];
        step_sum[q] += g.value;
    }
    for (std::size_t q = 0; q < ncat.size(); ++q) {
        EXPECT_EQ(steps[q], ncat[q] - 1) << "item " << q;
        EXPECT_NEAR(step_sum[q], 0.0, 1e-12) << "item " << q;
    }
}

// One run and what it must leave behind: args follow the kind and --out, the numbers are the sizes
// in force once defaults are filled in, and command is the exact line the program prints.
struct RaterCase {
    std::vector<std::string> args;
    int nresp, nrater, nmode, per_answer;
    std::vector<int> ncat;
    std::string command;
};

// The command lists the data file, examinees, items, one category count per item, raters, modes
// and sweeps. In the third case "500 2 3 7 30 5 1000" means 500 examinees, 2 items with 3 and 7
// categories, 30 raters, 5 modes and 1000 sweeps. The seed and the raters per answer do not appear
// in it, so per_answer can be checked from the data alone.
const RaterCase kRaterCases[] = {
    {{}, 500, 10, 2, 2, {5, 5, 5, 5}, "gradex data.txt 500 4 5 5 5 5 10 2 1000"},
    {{"--categories", "2", "--modes", "1", "--raters", "8", "--examinees", "60", "--sweeps", "7"},
     60, 8, 1, 2, {2, 2, 2, 2}, "gradex data.txt 60 4 2 2 2 2 8 1 7"},
    {{"--categories", "3,7", "--raters", "30", "--raters-per-answer", "1", "--modes", "5", "--seed", "99"},
     500, 30, 5, 1, {3, 7}, "gradex data.txt 500 2 3 7 30 5 1000"},
    {{"--items", "1", "--raters", "9", "--raters-per-answer", "9", "--modes", "3", "--examinees", "40"},
     40, 9, 3, 9, {5}, "gradex data.txt 40 1 5 9 3 1000"},
};

}  // namespace

TEST(SimRater, data_file_holds_scores_and_one_mode_per_item_and_rater) {
    for (const RaterCase& c : kRaterCases) {
        SCOPED_TRACE(c.command);
        ScratchDir dir;
        std::vector<std::string> args{"rater", "--out", "set"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = run_sim(dir.path, args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(only_line(r.out), c.command);
        EXPECT_EQ(read_file(dir.path / "set/command.txt"), c.command + "\n");

        const int nq = static_cast<int>(c.ncat.size());
        // The file is two blocks of equal size, all scores and then all mode codes, both ordered
        // by examinee, item and rater. The default case has 500 x 4 x 10 = 20000 numbers per
        // block, 40000 in total.
        const std::size_t per_block = static_cast<std::size_t>(c.nresp) * nq * c.nrater;
        const std::vector<long long> v = read_ints(dir.path / "set/data.txt");
        ASSERT_EQ(v.size(), 2 * per_block);
        // 0 marks a pair whose mode has not been seen yet. No real mode collides with it, since
        // the code of a score that is present must be at least 1.
        std::vector<int> pair_mode(static_cast<std::size_t>(nq) * c.nrater, 0);
        std::set<int> modes_used;
        for (int e = 0; e < c.nresp; ++e)
            for (int q = 0; q < nq; ++q) {
                int present = 0;
                for (int k = 0; k < c.nrater; ++k) {
                    // With 4 items and 10 raters, examinee 2, item 1, rater 3 sits at (2 x 4 + 1)
                    // x 10 + 3 = 93, and its mode code at 20000 + 93 when there are 500 examinees.
                    const std::size_t at = (static_cast<std::size_t>(e) * nq + q) * c.nrater + k;
                    const long long x = v[at];
                    const long long code = v[per_block + at];
                    // Scores run from 0 to ncat - 1, and the value ncat itself stands for a
                    // missing score. That is why the upper bound is inclusive.
                    ASSERT_TRUE(x >= 0 && x <= c.ncat[q]) << x;
                    if (x == c.ncat[q]) {
                        ASSERT_EQ(code, 0) << "a missing score has no mode";
                        continue;
                    }
                    ++present;
                    ASSERT_TRUE(code >= 1 && code <= c.nmode) << code;
                    // The first code found for an item and rater fixes the mode of that pair, and
                    // the reference stores it for all later examinees to be compared with.
                    int& m = pair_mode[q * c.nrater + k];
                    if (m == 0)
                        m = static_cast<int>(code);
                    ASSERT_EQ(code, m) << "item " << q << ", rater " << k << " changed mode";
                    modes_used.insert(m);
                }
                ASSERT_EQ(present, c.per_answer) << "examinee " << e << ", item " << q;
            }
        // This can hold only if there are at least as many item-rater pairs as modes. The tightest
        // case has 1 x 9 pairs for 3 modes, so a new case must keep that relation.
        EXPECT_EQ(static_cast<int>(modes_used.size()), c.nmode);
    }
}

TEST(SimRater, truth_keeps_the_estimator_constraints) {
    for (const RaterCase& c : kRaterCases) {
        SCOPED_TRACE(c.command);
        ScratchDir dir;
        // Here the output folder is the scratch folder itself, so the run also has to accept a
        // folder that already exists.
        std::vector<std::string> args{"rater", "--out", "."};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(run_sim(dir.path, args).status, 0);
        const Truth t = read_truth(dir.path / "truth.txt");
        const std::set<std::string> names{"pop_mean", "pop_var", "theta", "beta", "gamma",
                                          "phi", "psi", "mode_shift", "mode_spread"};
        // No name outside the set, together with an equal count below, means that the two sets of
        // names are the same. The at() calls that follow can then rely on each name being there.
        for (const auto& [name, entries] : t)
            EXPECT_TRUE(names.count(name)) << name;
        ASSERT_EQ(t.size(), names.size());
        ASSERT_EQ(t.at("pop_mean").size(), 1u);
        EXPECT_GT(t.at("pop_var").at(0).value, 0.0);

        check_items_and_examinees(t, c.ncat, c.nresp);
        // The upper limit only has to lie above any item index, so that the sum takes in the whole
        // of beta.
        EXPECT_NEAR(sum_of(t, "beta", 0, 1 << 30), 0.0, 1e-12);

        // Two rater groups, 0..6 and 7..nrater-1: shifts sum to 0, spreads
        // multiply to 1.
        ASSERT_EQ(t.at("phi").size(), static_cast<std::size_t>(c.nrater));
        ASSERT_EQ(t.at("psi").size(), static_cast<std::size_t>(c.nrater));
        // With 8 raters the second group is rater 7 alone, so its shift must be 0 and its spread
        // 1. With fewer than 8 the group would be empty.
        for (const auto& [lo, hi] : {std::pair{0, 6}, std::pair{7, c.nrater - 1}}) {
            double log_psi = 0.0;
            for (const TruthEntry& p : t.at("psi"))
                if (p.index[0] >= lo && p.index[0] <= hi) {
                    // The product of the spreads is tested as a sum of logarithms that must be 0,
                    // so each spread has to be positive before its logarithm is taken.
                    ASSERT_GT(p.value, 0.0);
                    log_psi += std::log(p.value);
                }
            EXPECT_NEAR(sum_of(t, "phi", lo, hi), 0.0, 1e-12) << "raters " << lo << ".." << hi;
            EXPECT_NEAR(log_psi, 0.0, 1e-12) << "raters " << lo << ".." << hi;
        }

        // Modes 1..nmode, each with its own shift and spread; mode 0 is not
        // written.
        for (const char* name : {"mode_shift", "mode_spread"}) {
            ASSERT_EQ(t.at(name).size(), static_cast<std::size_t>(c.nmode)) << name;
            // Mode numbers start at 1 while positions in the vector start at 0, hence the m - 1.
            for (int m = 1; m <= c.nmode; ++m)
                EXPECT_EQ(t.at(name)[m - 1].index, std::vector<int>{m}) << name;
        }
        for (const TruthEntry& s : t.at("mode_spread"))
            EXPECT_GT(s.value, 0.0);
        // A set with one mode has no second entry to compare, and indexing [1] would run past the
        // end.
        if (c.nmode > 1) {
            EXPECT_NE(t.at("mode_shift")[0].value, t.at("mode_shift")[1].value);
        }
    }
}

namespace {

// dcol is the number of design columns, one for the intercept plus one per covariate, so the
// default 2 covariates give 3. The item counts in ncat cover the rated items only; nmc counts the
// multiple-choice ones.
struct MixedCase {
    std::vector<std::string> args;
    int nresp, nrater, nmc, dcol, per_answer;
    double mc_missing;
    std::vector<int> ncat;
    std::string command;
};

// After the category counts, the command gives raters, multiple-choice items, raters again as the
// rows of the design, design columns and sweeps. In the second case "2 0 2 1 1000" is 2 raters, no
// multiple-choice items, a 2 x 1 design and 1000 sweeps. The last three cases use the fewest
// raters their covariates allow, two more than the covariates: 2 for 0, 3 for 1 and 12 for 10.
const MixedCase kMixedCases[] = {
    {{}, 500, 10, 10, 3, 2, 0.05, {5, 5, 5, 5}, "gradex-mc cr.txt 500 4 5 5 5 5 10 10 10 3 1000"},
    {{"--mc-items", "0", "--categories", "2,3", "--covariates", "0", "--raters", "2", "--examinees", "30"},
     30, 2, 0, 1, 2, 0.05, {2, 3}, "gradex-mc cr.txt 30 2 2 3 2 0 2 1 1000"},
    {{"--mc-missing", "1", "--mc-items", "3", "--raters", "3", "--covariates", "1", "--raters-per-answer", "1"},
     500, 3, 3, 2, 1, 1.0, {5, 5, 5, 5}, "gradex-mc cr.txt 500 4 5 5 5 5 3 3 3 2 1000"},
    {{"--mc-missing", "0", "--items", "1", "--raters", "12", "--covariates", "10", "--sweeps", "3"},
     500, 12, 10, 11, 2, 0.0, {5}, "gradex-mc cr.txt 500 1 5 12 10 12 11 3"},
};

}  // namespace

TEST(SimMixed, files_hold_ratings_answers_and_design) {
    for (const MixedCase& c : kMixedCases) {
        SCOPED_TRACE(c.command);
        ScratchDir dir;
        std::vector<std::string> args{"mixed", "--out", "set"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = run_sim(dir.path, args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(only_line(r.out), c.command);
        EXPECT_EQ(read_file(dir.path / "set/command.txt"), c.command + "\n");

        const int nq = static_cast<int>(c.ncat.size());
        const std::vector<long long> cr = read_ints(dir.path / "set/cr.txt");
        // Mixed sets have no modes, so this file is a single block of scores, without the second
        // block of codes that data.txt has.
        ASSERT_EQ(cr.size(), static_cast<std::size_t>(c.nresp) * nq * c.nrater);
        for (int e = 0; e < c.nresp; ++e)
            for (int q = 0; q < nq; ++q) {
                int present = 0;
                for (int k = 0; k < c.nrater; ++k) {
                    const long long x = cr[(static_cast<std::size_t>(e) * nq + q) * c.nrater + k];
                    ASSERT_TRUE(x >= 0 && x <= c.ncat[q]) << x;
                    present += x < c.ncat[q];
                }
                ASSERT_EQ(present, c.per_answer);
            }

        const std::vector<long long> mc = read_ints(dir.path / "set/s1MCQRX.txt");
        // Each examinee has a label followed by the answers, so a row is nmc + 1 numbers wide.
        // With no multiple-choice items the file still holds one label per examinee.
        ASSERT_EQ(mc.size(), static_cast<std::size_t>(c.nresp) * (c.nmc + 1));
        std::set<long long> labels;
        long long missing = 0;
        for (int e = 0; e < c.nresp; ++e) {
            labels.insert(mc[static_cast<std::size_t>(e) * (c.nmc + 1)]);
            for (int i = 1; i <= c.nmc; ++i) {
                const long long a = mc[static_cast<std::size_t>(e) * (c.nmc + 1) + i];
                // An answer is 0 for wrong, 1 for right and 2 for missing.
                ASSERT_TRUE(a >= 0 && a <= 2) << a;
                missing += a == 2;
            }
        }
        EXPECT_EQ(labels.size(), static_cast<std::size_t>(c.nresp)) << "labels are distinct";
        // Only the rates 0 and 1 fix the number of missing answers exactly. For a rate such as
        // 0.05 the count varies with the draw, so nothing is asked of it here.
        if (c.mc_missing == 0.0) {
            EXPECT_EQ(missing, 0);
        }
        if (c.mc_missing == 1.0) {
            EXPECT_EQ(missing, static_cast<long long>(c.nresp) * c.nmc);
        }

        const std::vector<double> x = read_reals(dir.path / "set/s1designfull.txt");
        // One row per rater, with the intercept in column 0, so the entries at multiples of dcol
        // must be exactly 1.
        ASSERT_EQ(x.size(), static_cast<std::size_t>(c.nrater) * c.dcol);
        for (int k = 0; k < c.nrater; ++k)
            EXPECT_EQ(x[static_cast<std::size_t>(k) * c.dcol], 1.0) << "intercept of rater " << k;
        for (const char* name : {"s1dXTX.txt", "s1dXTXI.txt", "s1dCDXTXI.txt"}) {
            EXPECT_EQ(read_reals(dir.path / "set" / name).size(), static_cast<std::size_t>(c.dcol) * c.dcol)
                << name;
            // Reading the numbers ignores line breaks, so the row structure needs a check of its
            // own.
            EXPECT_EQ(split_lines(read_file(dir.path / "set" / name)).size(), static_cast<std::size_t>(c.dcol))
                << name << ": one matrix row per line";
        }
    }
}

TEST(SimMixed, truth_lists_every_parameter) {
    for (const MixedCase& c : kMixedCases) {
        SCOPED_TRACE(c.command);
        ScratchDir dir;
        std::vector<std::string> args{"mixed", "--out", "."};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(run_sim(dir.path, args).status, 0);
        const Truth t = read_truth(dir.path / "truth.txt");
        const std::set<std::string> names{"pop_mean", "pop_var", "theta", "beta",    "gamma",  "phi",
                                          "psi",      "eta",     "tau",   "eta_var", "tau_var"};
        // As for the rater sets, this loop and the count below together show that the names match
        // exactly. Mixed sets have no mode parameters, and carry eta, tau and their variances
        // instead.
        for (const auto& [name, entries] : t)
            EXPECT_TRUE(names.count(name)) << name;
        ASSERT_EQ(t.size(), names.size());
        EXPECT_EQ(t.at("pop_mean").at(0).value, 0.0) << "the mixed model fixes the population mean";
        EXPECT_GT(t.at("pop_var").at(0).value, 0.0);

        // Items: the rated ones, then the two-category multiple-choice ones.
        std::vector<int> ncat = c.ncat;
        // A two-category item has a single step, and since the steps of an item must sum to 0, the
        // shared check requires that step to be 0 within its tolerance.
        ncat.insert(ncat.end(), c.nmc, 2);
        check_items_and_examinees(t, ncat, c.nresp);

        ASSERT_EQ(t.at("phi").size(), static_cast<std::size_t>(c.nrater));
        ASSERT_EQ(t.at("psi").size(), static_cast<std::size_t>(c.nrater));
        // No sum or product over rater groups is tested for mixed sets; each spread has to lie in
        // this range by itself.
        for (const TruthEntry& p : t.at("psi"))
            EXPECT_TRUE(p.value >= 0.5 && p.value <= 2.0) << p.value;
        EXPECT_EQ(t.at("eta").size(), static_cast<std::size_t>(c.dcol));
        EXPECT_EQ(t.at("tau").size(), static_cast<std::size_t>(c.dcol));
        EXPECT_GT(t.at("eta_var").at(0).value, 0.0);
        EXPECT_GT(t.at("tau_var").at(0).value, 0.0);
    }
}

// The derived files are X'X of the design, its inverse, and the lower
// Cholesky factor of the inverse, all at full precision.
TEST(SimMixed, design_matrices_are_consistent) {
    // Pairs of raters and covariates. {3, 1} and {12, 10} have the fewest raters allowed. {8, 0}
    // leaves only the intercept, so the matrices are 1 x 1: X'X is 8, its inverse 0.125 and the
    // factor the square root of that, about 0.354.
    const std::pair<int, int> designs[] = {{10, 2}, {3, 1}, {8, 0}, {12, 10}, {40, 6}};
    for (const auto& [nrater, ncov] : designs) {
        SCOPED_TRACE("raters " + std::to_string(nrater) + ", covariates " + std::to_string(ncov));
        ScratchDir dir;
        ASSERT_EQ(run_sim(dir.path, {"mixed", "--out", ".", "--raters", std::to_string(nrater), "--covariates",
                                     std::to_string(ncov), "--examinees", "5"})
                      .status,
                  0);
        const int n = ncov + 1;
        const std::vector<double> x = read_reals(dir.path / "s1designfull.txt");
        const std::vector<double> a = read_reals(dir.path / "s1dXTX.txt");
        const std::vector<double> inv = read_reals(dir.path / "s1dXTXI.txt");
        const std::vector<double> c = read_reals(dir.path / "s1dCDXTXI.txt");
        ASSERT_EQ(x.size(), static_cast<std::size_t>(nrater) * n);
        ASSERT_EQ(a.size(), static_cast<std::size_t>(n) * n);
        ASSERT_EQ(inv.size(), a.size());
        ASSERT_EQ(c.size(), a.size());
        auto at = [n](const std::vector<double>& m, int i, int j) { return m[static_cast<std::size_t>(i) * n + j]; };

        // In a positive definite matrix no entry exceeds the largest diagonal entry in size, so
        // these two values turn the tolerances below into ones relative to the matrix.
        double scale_a = 0.0, scale_inv = 0.0;
        for (int i = 0; i < n; ++i) {
            scale_a = std::max(scale_a, at(a, i, i));
            scale_inv = std::max(scale_inv, at(inv, i, i));
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // Where long double is wider than double, the rounding of this reference sum stays
                // well below the tolerance, and a difference then comes from the file.
                long double xtx = 0.0L;
                for (int k = 0; k < nrater; ++k)
                    xtx += static_cast<long double>(x[static_cast<std::size_t>(k) * n + i]) *
                           x[static_cast<std::size_t>(k) * n + j];
                EXPECT_NEAR(at(a, i, j), static_cast<double>(xtx), 1e-13 * scale_a) << i << "," << j;
                long double ident = 0.0L, cct = 0.0L;
                for (int k = 0; k < n; ++k) {
                    ident += static_cast<long double>(at(a, i, k)) * at(inv, k, j);
                    // Row i of c times row j of c gives entry (i, j) of c c', which must reproduce
                    // the inverse. Using column j instead would test c c, a different matrix.
                    cct += static_cast<long double>(at(c, i, k)) * at(c, j, k);
                }
                // This tolerance is looser than the others because the error of a matrix times its
                // computed inverse grows with the condition of the matrix.
                EXPECT_NEAR(static_cast<double>(ident), i == j ? 1.0 : 0.0, 1e-10) << i << "," << j;
                EXPECT_NEAR(static_cast<double>(cct), at(inv, i, j), 1e-13 * scale_inv) << i << "," << j;
                if (j > i) {
                    EXPECT_EQ(at(c, i, j), 0.0) << "above the diagonal";
                }
            }
        // c c' stays the same when a whole column of c changes sign, so the product check alone
        // would accept such a factor. A positive diagonal leaves just one lower factor.
        for (int i = 0; i < n; ++i)
            EXPECT_GT(at(c, i, i), 0.0);
    }
}

TEST(SimProgram, same_seed_gives_identical_files_and_another_seed_differs) {
    for (const char* kind : {"rater", "mixed"}) {
        SCOPED_TRACE(kind);
        ScratchDir dir;
        const std::vector<std::string> common{kind, "--examinees", "50", "--items", "2"};
        // Copies the shared arguments before adding to them, so the runs differ in nothing but
        // folder and seed.
        auto with = [&](const char* out, const char* seed) {
            std::vector<std::string> a = common;
            a.insert(a.end(), {"--out", out, "--seed", seed});
            return a;
        };
        ASSERT_EQ(run_sim(dir.path, with("a", "17")).status, 0);
        ASSERT_EQ(run_sim(dir.path, with("b", "17")).status, 0);
        ASSERT_EQ(run_sim(dir.path, with("c", "18")).status, 0);
        int files = 0;
        for (const fs::directory_entry& f : fs::directory_iterator(dir.path / "a")) {
            const fs::path name = f.path().filename();
            EXPECT_EQ(read_file(f.path()), read_file(dir.path / "b" / name)) << name;
            ++files;
        }
        // The loop compares only files it finds in folder a, so an empty folder would pass it. The
        // count closes that gap: data, truth and command for a rater set, and eight files for a
        // mixed one.
        EXPECT_EQ(files, std::string(kind) == "rater" ? 3 : 8);
        const char* data = std::string(kind) == "rater" ? "data.txt" : "cr.txt";
        EXPECT_NE(read_file(dir.path / "a" / data), read_file(dir.path / "c" / data));
        EXPECT_NE(read_file(dir.path / "a/truth.txt"), read_file(dir.path / "c/truth.txt"));
        // The command names neither the seed nor the output folder, so it must be the same even
        // when the seed differs.
        EXPECT_EQ(read_file(dir.path / "a/command.txt"), read_file(dir.path / "c/command.txt"));
    }
}

// Refused values: one line on standard error naming the problem, status 2,
// and no output folder or file is made or touched.
TEST(SimProgram, refuses_options_that_would_make_an_invalid_set) {
    struct Refusal {
        std::vector<std::string> args;
        std::string says;
    };
    // Several cases are chosen to break one limit while meeting its neighbours. 99998 covariates
    // fit 100000 raters exactly, so only the 0..500 range refuses them. 400 covariates are in that
    // range, but 10000 x 401 = 4010000 exceeds the design limit. 100000 x 100 x 20 = 200000000
    // exceeds the limit on scores.
    const Refusal cases[] = {
        {{"rater", "--raters", "7"}, "--raters: 7 is below 8"},
        {{"rater", "--raters-per-answer", "11"}, "--raters-per-answer 11 exceeds --raters 10"},
        {{"mixed", "--raters", "4", "--raters-per-answer", "5"}, "--raters-per-answer 5 exceeds --raters 4"},
        {{"rater", "--raters-per-answer", "0"}, "--raters-per-answer: 0 is out of range"},
        {{"rater", "--categories", "1"}, "--categories: 1 is out of range"},
        {{"mixed", "--categories", "5,1,5", "--items", "3"}, "--categories: 1 is out of range"},
        {{"rater", "--categories", "31"}, "--categories: 31 is out of range"},
        {{"rater", "--items", "3", "--categories", "3,4"}, "--categories: 2 counts for 3 items"},
        {{"rater", "--categories", "3,,4"}, "--categories: \"\" is not an integer"},
        {{"rater", "--examinees", "0"}, "--examinees: 0 is out of range"},
        {{"rater", "--examinees", "12x"}, "--examinees: \"12x\" is not an integer"},
        {{"rater", "--items", "0"}, "--items: 0 is out of range"},
        {{"rater", "--modes", "0"}, "--modes: 0 is out of range"},
        {{"rater", "--sweeps", "0"}, "--sweeps: 0 is out of range"},
        {{"rater", "--seed", "-3"}, "--seed: \"-3\" is not a non-negative integer"},
        {{"mixed", "--mc-missing", "1.5"}, "--mc-missing: 1.5 is not a rate between 0 and 1"},
        {{"mixed", "--mc-missing", "-0.1"}, "--mc-missing: -0.1 is not a rate between 0 and 1"},
        {{"mixed", "--mc-missing", "nan"}, "--mc-missing: \"nan\" is not a number"},
        {{"mixed", "--mc-items", "-1"}, "--mc-items: -1 is out of range"},
        {{"mixed", "--covariates", "9"}, "--covariates 9 needs --raters of at least 11"},
        {{"mixed", "--raters", "5", "--covariates", "4"}, "--covariates 4 needs --raters of at least 6"},
        {{"mixed", "--covariates", "501"}, "--covariates: 501 is out of range (0..500)"},
        {{"mixed", "--examinees", "1", "--items", "1", "--raters", "100000", "--covariates", "99998"},
         "--covariates: 99998 is out of range (0..500)"},
        {{"mixed", "--raters", "10000", "--covariates", "400"},
         "raters x (covariates + 1) exceeds 2000000 (the size of the design)"},
        {{"mixed", "--modes", "2"}, "--modes applies to rater sets only"},
        {{"rater", "--covariates", "1"}, "--covariates applies to mixed sets only"},
        {{"rater", "--examinees", "100000", "--items", "100", "--raters", "20"}, "exceeds 100000000"},
        {{"rater", "--frob", "1"}, "unknown option --frob (gradex-sim --help lists the options)"},
        {{"rater", "--seed"}, "--seed needs a value"},
        {{"scores"}, "\"scores\" is not a kind of set (rater or mixed)"},
    };
    for (const Refusal& c : cases) {
        std::vector<std::string> args = c.args;
        // The folder goes in right after the kind, so {"rater", "--seed"} still ends in an option
        // without a value; added at the end, "--out" would be taken as the seed. The lone "scores"
        // is passed as it stands.
        if (args.size() > 1 || args[0] == "rater" || args[0] == "mixed")
            args.insert(args.begin() + 1, {"--out", "set"});
        SCOPED_TRACE(c.says);
        ScratchDir dir;
        const RunResult r = run_sim(dir.path, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(only_line(r.err).rfind("gradex-sim: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.path / "set"));
    }

    ScratchDir dir;
    EXPECT_EQ(run_sim(dir.path, {"rater"}).status, 2) << "--out is required";
    fs::create_directory(dir.path / "set");
    write_file(dir.path / "set/data.txt", "earlier run\n");
    EXPECT_EQ(run_sim(dir.path, {"rater", "--out", "set", "--raters", "3"}).status, 2);
    EXPECT_EQ(read_file(dir.path / "set/data.txt"), "earlier run\n");
}

TEST(SimProgram, output_folder_is_created_but_not_its_parents) {
    ScratchDir dir;
    EXPECT_EQ(run_sim(dir.path, {"rater", "--out", "new", "--examinees", "3"}).status, 0);
    EXPECT_TRUE(fs::exists(dir.path / "new/data.txt"));
    // The parent "missing" does not exist, so making the last folder fails. This is status 5,
    // apart from the 2 given for refused options.
    const RunResult r = run_sim(dir.path, {"mixed", "--out", "missing/new"});
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(only_line(r.err).find("gradex-sim: missing/new: cannot create the folder"), std::string::npos)
        << r.err;
    // The name exists but is an ordinary file, so it cannot serve as the output folder.
    write_file(dir.path / "file", "");
    EXPECT_EQ(run_sim(dir.path, {"mixed", "--out", "file"}).status, 5);
}

// An output file that cannot be created stops the run before any file of
// the earlier set is rewritten, whichever file it is.
TEST(SimProgram, an_output_that_cannot_be_created_leaves_the_earlier_set_whole) {
    const std::vector<std::string> rater_files = {"data.txt", "truth.txt", "command.txt"};
    const std::vector<std::string> mixed_files = {"cr.txt",      "s1MCQRX.txt",   "s1designfull.txt",
                                                  "s1dXTX.txt",  "s1dXTXI.txt",   "s1dCDXTXI.txt",
                                                  "truth.txt",   "command.txt"};
    struct Case {
        const char* kind;
        const std::vector<std::string>* files;
        const char* blocked;
    };
    const Case cases[] = {{"rater", &rater_files, "truth.txt"},   {"rater", &rater_files, "command.txt"},
                          {"mixed", &mixed_files, "s1dXTXI.txt"}, {"mixed", &mixed_files, "truth.txt"},
                          {"mixed", &mixed_files, "command.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ", " + c.blocked);
        ScratchDir dir;
        const std::vector<std::string> first = {c.kind, "--out", "set", "--examinees", "20", "--seed", "1"};
        ASSERT_EQ(run_sim(dir.path, first).status, 0);
        // A folder under the file's name makes opening it for writing fail even for a privileged
        // user, whom file permissions would not stop.
        fs::remove(dir.path / "set" / c.blocked);
        fs::create_directory(dir.path / "set" / c.blocked);
        std::vector<std::string> before;
        // The blocked name gets an empty placeholder, which keeps before and the file list in step
        // by index.
        for (const std::string& f : *c.files)
            before.push_back(f == c.blocked ? "" : read_file(dir.path / "set" / f));
        // The other seed changes the data, so a rewritten data file would differ from the copy
        // taken before. command.txt is the same for either seed, and there the comparison would
        // notice a file left empty.
        const RunResult r = run_sim(dir.path, {c.kind, "--out", "set", "--examinees", "20", "--seed", "2"});
        EXPECT_EQ(r.status, 5);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("gradex-sim: set/") + c.blocked + ": cannot create (Is a directory)\n");
        for (std::size_t i = 0; i < c.files->size(); ++i) {
            if ((*c.files)[i] == c.blocked)
                continue;
            EXPECT_EQ(read_file(dir.path / "set" / (*c.files)[i]), before[i]) << (*c.files)[i];
        }
    }
}

// A closed standard output is a failed write, not an output file: the set
// is written as always and the run says that the command line was lost.
TEST(SimProgram, closed_standard_output_is_a_failed_write) {
    ScratchDir dir;
    ASSERT_EQ(run_sim(dir.path, {"rater", "--out", "open", "--examinees", "20"}).status, 0);
    // The shell closes descriptor 1 and then exec replaces it with the program, whose status comes
    // back directly. The inner quotes keep a program path with spaces in one piece.
    const RunResult r = run_program(
        dir.path, {"/bin/sh", "-c", std::string("exec '") + GRADEX_SIM_BIN + "' rater --out closed --examinees 20 >&-"});
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.err, "gradex-sim: standard output: write failed\n");
    // With descriptor 1 closed, the next file opened could receive that number, and the printed
    // command would then land in it. Comparing with a normal run of the same default seed would
    // show the stray text.
    for (const char* f : {"data.txt", "truth.txt", "command.txt"})
        EXPECT_EQ(read_file(dir.path / "closed" / f), read_file(dir.path / "open" / f)) << f;
}

TEST(SimProgram, help_version_and_usage) {
    ScratchDir dir;
    const RunResult help = run_sim(dir.path, {"--help"});
    EXPECT_EQ(help.status, 0);
    const std::vector<std::string> lines = split_lines(help.out);
    EXPECT_LE(lines.size(), 24u) << "fits a screen";
    for (const std::string& l : lines)
        EXPECT_LE(l.size(), 80u) << l;
    // The space after "--raters" matters: without it, "--raters-per-answer" alone would satisfy
    // the search.
    for (const char* option : {"--out", "--examinees", "--items", "--categories", "--raters ", "--raters-per-answer",
                               "--seed", "--sweeps", "--modes", "--mc-items", "--mc-missing", "--covariates"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // One rater cannot meet the default of two raters per answer, yet --help takes precedence and
    // prints the same text.
    EXPECT_EQ(run_sim(dir.path, {"mixed", "--raters", "1", "--help"}).out, help.out);

    const RunResult version = run_sim(dir.path, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The version is joined to the text by literal concatenation, so GRADEX_VERSION must expand to
    // a string literal.
    EXPECT_EQ(version.out, "gradex-sim " GRADEX_VERSION "\n");

    // Without arguments the help still goes to standard output, but the status is 99, which sets
    // it apart from a requested help and from a refused option.
    const RunResult usage = run_sim(dir.path, {});
    EXPECT_EQ(usage.status, 99);
    EXPECT_EQ(usage.out, help.out);
}
