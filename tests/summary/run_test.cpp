// Runs of gradex-summary on output folders written here in the estimators'
// formats: the names of every column, the derived contrasts, the draws CSV,
// the bad-input table (one line, nothing written), interrupted and shorter
// chains, --strict, pooled scores, and a real gradex run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"
#include "scores.hpp"
#include "text_io.hpp"

namespace fs = std::filesystem;

namespace {

// Six significant digits, so a file holds a rounded form of the drawn value. Tests that compare
// draws read the expected text back from the file instead of repeating the generator.
std::string g(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// It has to stay an aggregate: the tests change one field by name, as in Shape{.sweeps = 36}, and
// keep the defaults of the others.
struct Shape {
    // An item of n categories has n - 1 steps, so the default gives 1 + 2 + 3 = 6 gamma columns
    // and three gamma lines a sweep.
    std::vector<int> ncat = {2, 3, 4};
    int nrater = 8;
    int nmode = 2;
    int sweeps = 40;
    int monitored = 5;  // theta.out values a line (none in a run of 51 or fewer examinees)
};

// A gradex output folder in the estimator's line formats (tabs after every
// gamma and beta value, blanks after every rater and mode value).
void write_ratermode(const fs::path& dir, const Shape& s, unsigned seed) {
    fs::create_directories(dir);
    // The seed fixes the draws, so a test that needs chains that differ has to pass a different
    // seed for each folder.
    std::mt19937 gen(seed);
    std::normal_distribution<double> z;
    std::string theta, gamma, beta, mu, mode;
    // One pass adds one sweep to each text: a line of theta, beta, mu and mode, but a line per
    // item of gamma. With sweeps = 0 the texts stay empty and the files are still made, which is
    // what the "empty run" case needs.
    for (int it = 0; it < s.sweeps; ++it) {
        // Blanks go between the values here, with none at the end of the line, unlike in the other
        // files. With monitored = 0 the line is just its newline.
        for (int k = 0; k < s.monitored; ++k) {
            theta += k ? " " : "";
            theta += g(z(gen));
        }
        theta += "\n";
        for (int n : s.ncat) {
            for (int k = 0; k < n - 1; ++k)
                gamma += g(n == 2 ? 0.0 : z(gen)) + "\t";  // a two-category item's step stays 0
            gamma += "\n";
        }
        for (std::size_t q = 0; q < s.ncat.size(); ++q)
            beta += g(z(gen)) + "\t";
        beta += "\n";
        // Two values come before the rater pairs, so a line holds 2 + 2 * 8 = 18 values, and 20
        // with nine raters: the two counts in the message of the "different shapes" case.
        mu += g(0.5 + 0.1 * z(gen)) + " " + g(z(gen)) + " ";
        // A rater's two values stand side by side, a shift and then a spread; exp keeps the spread
        // positive.
        for (int r = 0; r < s.nrater; ++r)
            mu += g(z(gen)) + " " + g(std::exp(0.1 * z(gen))) + " ";
        mu += "\n";
        for (int m = 0; m < s.nmode; ++m)
            mode += g(z(gen)) + " " + g(std::exp(0.1 * z(gen))) + " ";
        mode += "\n";
    }
    // The files are written whole at the end, so the folder looks like that of a run that
    // finished; tests of interrupted runs add their broken tail afterwards.
    write_file(dir / "theta.out", theta);
    write_file(dir / "gamma.out", gamma);
    write_file(dir / "beta.out", beta);
    write_file(dir / "mu_sig_rater.out", mu);
    write_file(dir / "mode.out", mode);
    write_file(dir / "log.out", "Program started at ...\n");
}

// A gradex-mc output folder: 3 raters, a design of 2 columns, 2 rated items
// and 1 multiple-choice item, 4 monitored examinees (129 to 3796 examinees).
void write_mixed(const fs::path& dir, int sweeps, unsigned seed) {
    fs::create_directories(dir);
    std::mt19937 gen(seed);
    std::normal_distribution<double> z;
    std::string eta, tau, theta, gamma, beta, mu;
    for (int it = 0; it < sweeps; ++it) {
        // Two values of either sign and a positive third, which the table names eta[0], eta[1] and
        // eta_var; the tau line has the same form.
        eta += g(z(gen)) + " " + g(z(gen)) + " " + g(std::exp(z(gen))) + "\n";
        tau += g(z(gen)) + " " + g(z(gen)) + " " + g(std::exp(z(gen))) + "\n";
        for (int k = 0; k < 4; ++k) {
            theta += k ? " " : "";
            theta += g(z(gen));
        }
        theta += "\n";
        // Three lines, one per item: two steps, one step, and a constant 0 for the multiple-choice
        // item. They become gamma[0,0], gamma[0,1], gamma[1,0] and gamma[2,0].
        gamma += g(z(gen)) + "\t" + g(z(gen)) + "\t\n" + g(z(gen)) + "\t\n0\t\n";
        beta += g(z(gen)) + "\t" + g(z(gen)) + "\t" + g(z(gen)) + "\t\n";
        // The second value is a constant 0, so this column has no spread in a chain or between
        // chains.
        mu += g(0.4 + 0.1 * z(gen)) + " 0 ";
        // The shifts lie around 0, 5 and 10, so their mean is near 5 and the centred phi_c differ
        // plainly from phi; a missing centring could not pass unseen.
        for (int r = 0; r < 3; ++r)
            mu += g(z(gen) + 5.0 * r) + " " + g(std::exp(0.1 * z(gen))) + " ";
        mu += "\n";
    }
    write_file(dir / "eta.out", eta);
    write_file(dir / "tau.out", tau);
    write_file(dir / "theta.out", theta);
    write_file(dir / "gamma.out", gamma);
    write_file(dir / "beta.out", beta);
    write_file(dir / "mu_sig.out", mu);
}

// The program runs in dir, so folders and output names in args are relative to it and messages can
// be compared without the scratch path. args is a copy, so putting the program's name in front
// leaves the caller's list alone.
RunResult summary_run(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), GRADEX_SUMMARY_BIN);
    return run_program(dir, args);
}

std::vector<std::string> csv_column(const fs::path& file, std::size_t k) {
    std::vector<std::string> out;
    std::vector<std::string> lines = split_lines(read_file(file));
    // Starts at 1 to leave out the header line.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Only the first column may be quoted (a name with a comma).
        std::string line = lines[i];
        // The name is taken up to its closing quote and its commas are kept: in "gamma[0,0]",0 the
        // second quote is at 11, so 10 characters from position 1 are the name.
        if (k == 0 && line[0] == '"') {
            out.push_back(line.substr(1, line.find('"', 1) - 1));
            continue;
        }
        out.push_back(split_on(line, ',')[k]);
    }
    return out;
}

TEST(SummaryRun, RatermodeColumnsAreNamedInFileOrder) {
    ScratchDir tmp;
    write_ratermode(tmp.path / "c0", Shape{}, 1);
    write_ratermode(tmp.path / "c1", Shape{}, 2);
    const RunResult r = summary_run(tmp.path, {"--csv", "t.csv", "--draws-csv", "d.csv", "c0", "c1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Half of 40 sweeps is dropped, which leaves 20 a chain and 2 * 20 = 40 in all.
    EXPECT_NE(r.out.find("2 chains of gradex, 40 sweeps each; burn-in 20 sweeps (the default: the first half); "
                         "20 draws a chain, 40 in all"),
              std::string::npos)
        << r.out;
    // The proficiencies carry the numbers of the monitored examinees in the order of the values on
    // a theta.out line, which is not sorted. The gamma names follow from ncat = 2, 3, 4 with one,
    // two and three steps.
    std::vector<std::string> expected = {"theta[419]", "theta[394]", "theta[285]", "theta[367]", "theta[51]",
                                         "gamma[0,0]", "gamma[1,0]", "gamma[1,1]", "gamma[2,0]", "gamma[2,1]",
                                         "gamma[2,2]", "beta[0]",    "beta[1]",    "beta[2]",    "pop_var",
                                         "pop_mean"};
    // The file alternates shift and spread rater by rater, but the table lists the eight phi first
    // and then the eight psi.
    for (int k = 0; k < 8; ++k)
        expected.push_back("phi[" + std::to_string(k) + "]");
    for (int k = 0; k < 8; ++k)
        expected.push_back("psi[" + std::to_string(k) + "]");
    // Modes are counted from 1, while raters, items and steps are counted from 0.
    expected.insert(expected.end(), {"mode_shift[1]", "mode_shift[2]", "mode_spread[1]", "mode_spread[2]"});
    EXPECT_EQ(csv_column(tmp.path / "t.csv", 0), expected);
    // The constant step has its summaries and NA diagnostics.
    const std::vector<std::string> lines = split_lines(read_file(tmp.path / "t.csv"));
    EXPECT_EQ(lines[0], "variable,mean,median,sd,mad,q5,q95,rhat,ess_bulk,ess_tail,mcse_mean,mcse_sd,mcse_median,"
                        "mcse_q5,mcse_q95");
    EXPECT_EQ(lines[6], "\"gamma[0,0]\",0,0,0,0,0,0,NA,NA,NA,NA,NA,NA,NA,NA");
    // Draws CSV: 40 rows; row 1 of chain 0 is sweep 21 of c0.
    const std::vector<std::string> d = split_lines(read_file(tmp.path / "d.csv"));
    // The header and 2 * 20 kept draws.
    ASSERT_EQ(d.size(), 41u);
    EXPECT_EQ(d[0].rfind(".chain,.iteration,.draw,theta[419],theta[394],", 0), 0u) << d[0];
    // Index 20 is the 21st line, the first sweep after a burn-in of 20.
    const std::string sweep21 = split_lines(read_file(tmp.path / "c0/theta.out"))[20];
    // Field 3 is the first variable, after .chain, .iteration and .draw. The texts themselves are
    // compared, so a draw must come out as it was written in the file.
    EXPECT_EQ(split_on(d[1], ',')[3], split_on(sweep21, ' ')[0]);
    // Row 21 opens the second chain: .chain counts from 1, .iteration starts again at 1, and .draw
    // runs on across chains.
    EXPECT_EQ(d[21].substr(0, 7), "2,1,21,");
}

TEST(SummaryRun, BurnAndThinChooseTheKeptSweeps) {
    ScratchDir tmp;
    write_ratermode(tmp.path / "c0", Shape{}, 1);
    // Burn-in 10 leaves 30 sweeps, and every seventh from sweep 11 gives five draws; the next
    // would be sweep 46, past the 40 there are.
    const RunResult r = summary_run(tmp.path, {"--burn", "10", "--thin", "7", "--draws-csv", "d.csv", "c0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("burn-in 10 sweeps, thin 7; 5 draws a chain"), std::string::npos) << r.out;
    const std::vector<std::string> d = split_lines(read_file(tmp.path / "d.csv"));
    const std::vector<std::string> theta = split_lines(read_file(tmp.path / "c0/theta.out"));
    // The header and five draws.
    ASSERT_EQ(d.size(), 6u);
    for (int i = 0; i < 5; ++i)  // sweeps 11, 18, 25, 32, 39 (1-based)
        EXPECT_EQ(split_on(d[static_cast<std::size_t>(i) + 1], ',')[3], split_on(theta[10 + 7 * i], ' ')[0]);
}

// Every form %g writes, and longer ones, read as strtod reads them.
TEST(SummaryRun, NumbersReadExactlyAsStrtod) {
    ScratchDir tmp;
    // Four sweeps of five proficiencies make 20 places for the 12 tokens, so each token is read at
    // least once and the first eight twice.
    write_ratermode(tmp.path / "c0", Shape{.sweeps = 4}, 1);
    const std::vector<std::string> tokens = {"1e-07", "-0",       "123456",   "0.000123457", "-1.5e+22",
                                             "9.99999e-23", "0.1", "2.718281828459045", "1.7976931348623157e308",
                                             "4.9e-324",    "12345678901234567890", "-3.25"};
    std::string theta;
    for (std::size_t i = 0; i < 4; ++i) {
        // The index runs on from line to line and wraps: sweep 2, place 2 is 12 % 12 = 0, the
        // first token again.
        for (std::size_t k = 0; k < 5; ++k)
            theta += (k ? " " : "") + tokens[(i * 5 + k) % tokens.size()];
        theta += "\n";
    }
    // Only theta.out is replaced, and with the same four lines of five values, so it still agrees
    // in length with the other files.
    write_file(tmp.path / "c0/theta.out", theta);
    // Burn-in 0 keeps each sweep, so row i + 1 of the draws file is line i of theta.out.
    const RunResult r = summary_run(tmp.path, {"--burn", "0", "--draws-csv", "d.csv", "c0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> d = split_lines(read_file(tmp.path / "d.csv"));
    ASSERT_EQ(d.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t k = 0; k < 5; ++k) {
            const std::string& t = tokens[(i * 5 + k) % tokens.size()];
            // The value goes through the program and its output back to a double, so the draws
            // file must carry enough digits to restore it exactly. strtod is used because
            // std::stod may throw for a subnormal such as 4.9e-324.
            const double got = std::strtod(split_on(d[i + 1], ',')[3 + k].c_str(), nullptr);
            const double want = std::strtod(t.c_str(), nullptr);
            // -0 and 0 compare equal, so the sign has to be checked separately for the "-0" token.
            EXPECT_EQ(std::signbit(got), std::signbit(want)) << t;
            EXPECT_EQ(got, want) << t;
        }
}

// The default burn-in covers an adaptation recorded in run.json.
TEST(SummaryRun, DefaultBurnInCoversTheRecordedAdaptation) {
    ScratchDir tmp;
    write_ratermode(tmp.path / "c0", Shape{}, 1);
    write_ratermode(tmp.path / "c1", Shape{}, 2);
    // null stands for a run that recorded no adaptation. The count of 30 in the other chain
    // exceeds half of 40, so it sets the burn-in for both chains and leaves 10 draws in each.
    write_file(tmp.path / "c0/run.json", "{\n  \"program\": \"gradex\",\n  \"adaptation_sweeps\": null\n}\n");
    write_file(tmp.path / "c1/run.json", "{\n  \"program\": \"gradex\",\n  \"adaptation_sweeps\": 30\n}\n");
    RunResult r = summary_run(tmp.path, {"c0", "c1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("burn-in 30 sweeps (the default: the recorded adaptation); 10 draws a chain"),
              std::string::npos)
        << r.out;
    // A burn-in given by the user is obeyed even when it is shorter than the adaptation; the
    // program only warns.
    r = summary_run(tmp.path, {"--burn", "5", "c0", "c1"});
    EXPECT_NE(r.out.find("warning: --burn 5 keeps sweeps of the adaptation (30 sweeps, run.json)"), std::string::npos)
        << r.out;
    // With the null record alone there is no adaptation to cover, and the default goes back to
    // half, 20 sweeps.
    r = summary_run(tmp.path, {"c0"});
    EXPECT_NE(r.out.find("burn-in 20 sweeps (the default: the first half)"), std::string::npos) << r.out;
}

TEST(SummaryRun, MixedChainsGetCentredShiftsAndRegressionNames) {
    ScratchDir tmp;
    write_mixed(tmp.path / "a", 30, 5);
    write_mixed(tmp.path / "b", 30, 6);
    const RunResult r = summary_run(tmp.path, {"--csv", "t.csv", "--draws-csv", "d.csv", "a", "b"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The regression names come first and the derived phi_c last. Counting from 0, phi starts at 6
    // + 4 + 4 + 3 + 2 = 19 and phi_c at 25, the offsets used below.
    const std::vector<std::string> expected = {
        "eta[0]",     "eta[1]",     "eta_var",    "tau[0]",   "tau[1]",  "tau_var", "theta[0]", "theta[1]",
        "theta[13]",  "theta[128]", "gamma[0,0]", "gamma[0,1]", "gamma[1,0]", "gamma[2,0]", "beta[0]", "beta[1]",
        "beta[2]",    "pop_var",    "pop_mean",   "phi[0]",   "phi[1]",  "phi[2]",  "psi[0]",   "psi[1]",
        "psi[2]",     "phi_c[0]",   "phi_c[1]",   "phi_c[2]"};
    EXPECT_EQ(csv_column(tmp.path / "t.csv", 0), expected);
    // phi_c[k] = phi[k] - mean shift, draw by draw.
    const std::vector<std::string> d = split_lines(read_file(tmp.path / "d.csv"));
    // Starts at 1, after the header; splitting at commas is right for the data rows, which hold
    // numbers and no quoted names.
    for (std::size_t i = 1; i < d.size(); ++i) {
        const std::vector<std::string> f = split_on(d[i], ',');
        // 3 skips the index columns of the draws file; 19 to 21 are the places of phi[0] to phi[2]
        // in the list above.
        const double p0 = std::stod(f[3 + 19]), p1 = std::stod(f[3 + 20]), p2 = std::stod(f[3 + 21]);
        const double mean = (p0 + p1 + p2) / 3.0;
        // The tolerance is for rounding in the last digits, so the contrast must be computed from
        // the draws at full precision and not from rounded figures.
        EXPECT_NEAR(std::stod(f[3 + 25]), p0 - mean, 1e-12);
        EXPECT_NEAR(std::stod(f[3 + 27]), p2 - mean, 1e-12);
    }
}

// Each case: what to break, the message expected on standard error.
struct BadCase {
    // Printed with each failed check, since the cases share one test and would otherwise be hard
    // to tell apart.
    const char* name;
    // Called after a good folder c0 has been written, with the scratch folder as its argument. A
    // plain function pointer takes lambdas without captures only, so a case must build what it
    // needs inside.
    void (*breakit)(const fs::path&);
    // Appended after --csv t.csv --draws-csv d.csv, so a case names just its own options and
    // folders.
    std::vector<std::string> args;
    // In this table 2 goes with a refused option, 3 with a path that is absent or cannot be read,
    // and 4 with a folder or file whose content does not fit.
    int status;
    // The full text of standard error without its newline; paths appear as they were given on the
    // command line.
    const char* message;
};

void replace_line(const fs::path& file, std::size_t index, const std::string& text) {
    std::vector<std::string> lines = split_lines(read_file(file));
    lines[index] = text;
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    write_file(file, s);
}

// The line numbers come from the default c0. Its gamma.out has 40 * 3 = 120 lines, so two added
// lines are 121 and 122: the first fits the one step of item 0, the second has one value where
// item 1 needs two. A change to the defaults of Shape changes these messages.
const BadCase kBadCases[] = {
    {"not an output folder", [](const fs::path& d) { fs::create_directories(d / "empty/outputr"); }, {"c0", "empty"},
     4, "gradex-summary: empty: not an output folder of gradex or gradex-mc: no mu_sig_rater.out or mu_sig.out "
        "(its outputr folder is one)"},
    {"no such folder", [](const fs::path&) {}, {"c0", "nowhere"}, 3, "gradex-summary: nowhere: no such folder"},
    {"two estimators", [](const fs::path& d) { write_mixed(d / "m", 40, 3); }, {"c0", "m"}, 4,
     "gradex-summary: m: written by gradex-mc, but c0 by gradex: chains of one model only"},
    {"different shapes",
     [](const fs::path& d) {
         // The ninth rater adds two values to each line of mu_sig_rater.out, 20 against the 18 of
         // c0.
         Shape s;
         s.nrater = 9;
         write_ratermode(d / "c1", s, 4);
     },
     {"c0", "c1"}, 4,
     "gradex-summary: c1: mu_sig_rater.out has 20 values a line, but c0 has 18: chains of different shapes"},
    {"malformed number", [](const fs::path& d) { replace_line(d / "c0/beta.out", 4, "0.5\t0.1x\t2\t"); }, {"c0"}, 4,
     "gradex-summary: c0/beta.out: line 5, column 2: \"0.1x\" is not a number"},
    {"short line", [](const fs::path& d) { replace_line(d / "c0/gamma.out", 6, "1\t2\t"); }, {"c0"}, 4,
     "gradex-summary: c0/gamma.out: line 7: 2 values, expected 1 as in the first sweep"},
    {"missing file", [](const fs::path& d) { fs::remove(d / "c0/mode.out"); }, {"c0"}, 4,
     "gradex-summary: c0: not a complete output folder of gradex: mode.out is missing"},
    {"burn too large", [](const fs::path&) {}, {"--burn", "40", "c0"}, 2,
     "gradex-summary: --burn 40: not below the 40 sweeps of each chain"},
    {"empty run", [](const fs::path& d) { write_ratermode(d / "e", Shape{.sweeps = 0}, 1); }, {"e"}, 4,
     "gradex-summary: e: the draw files hold no complete sweep"},
    {"negative burn", [](const fs::path&) {}, {"--burn", "-1", "c0"}, 2,
     "gradex-summary: --burn B: -1 is out of range (0 to 2147483647)"},
    {"thin 0", [](const fs::path&) {}, {"--thin", "0", "c0"}, 2,
     "gradex-summary: --thin T: 0 is out of range (1 to 2147483647)"},
    {"burn not a number", [](const fs::path&) {}, {"--burn", "1e3", "c0"}, 2,
     "gradex-summary: --burn B: \"1e3\" is not a whole number"},
    {"threads 0", [](const fs::path&) {}, {"--threads", "0", "c0"}, 2,
     "gradex-summary: --threads N: 0 is out of range (1 to 256)"},
    {"option without its value", [](const fs::path&) {}, {"c0", "--burn"}, 2, "gradex-summary: --burn needs a value B"},
    {"one probability", [](const fs::path&) {}, {"--probs", "0.5", "c0"}, 2,
     "gradex-summary: --probs P1,P2: \"0.5\" is not two numbers and a comma"},
    {"probability above 1", [](const fs::path&) {}, {"--probs=0.5,1.5", "c0"}, 2,
     "gradex-summary: --probs P1,P2: 1.5 is out of range (0 to 1)"},
    {"probabilities reversed", [](const fs::path&) {}, {"--probs", "0.9,0.1", "c0"}, 2,
     "gradex-summary: --probs: the first probability must be below the second"},
    // An empty value is refused, not taken for the option not given or for
    // the next word.
    {"empty burn", [](const fs::path&) {}, {"--burn", "", "c0"}, 2, "gradex-summary: --burn B: the value is empty"},
    {"empty burn after =", [](const fs::path&) {}, {"--burn=", "10", "c0"}, 2,
     "gradex-summary: --burn B: the value is empty"},
    {"empty thin", [](const fs::path&) {}, {"--thin=", "c0"}, 2, "gradex-summary: --thin T: the value is empty"},
    {"empty threads", [](const fs::path&) {}, {"--threads", "", "c0"}, 2,
     "gradex-summary: --threads N: the value is empty"},
    {"empty probs", [](const fs::path&) {}, {"--probs", "", "c0"}, 2,
     "gradex-summary: --probs P1,P2: the value is empty"},
    {"empty html", [](const fs::path&) {}, {"--html", "", "c0"}, 2, "gradex-summary: --html FILE: the value is empty"},
    {"empty scores", [](const fs::path&) {}, {"c0", "--scores="}, 2,
     "gradex-summary: --scores FILE: the value is empty"},
    {"two outputs on one file", [](const fs::path&) {}, {"--html", "./t.csv", "c0"}, 2,
     "gradex-summary: --html FILE: ./t.csv would overwrite the --csv FILE"},
    // run.json: a JSON object whose adaptation_sweeps is null or a count.
    {"run.json a folder", [](const fs::path& d) { fs::create_directories(d / "c0/run.json"); }, {"c0"}, 3,
     "gradex-summary: c0/run.json: cannot read: Is a directory"},
    {"a fit's run.json a folder", [](const fs::path& d) { fs::create_directories(d / "fit/run.json"); }, {"fit"}, 3,
     "gradex-summary: fit/run.json: cannot read: Is a directory"},
    {"a fit's run.json endless", [](const fs::path& d) {
         // The fit folder holds nothing but run.json. The link gives zero bytes without end, so
         // the reader has to stop at its own limit and cannot rely on reaching the end of the
         // file.
         fs::create_directories(d / "fit");
         fs::create_symlink("/dev/zero", d / "fit/run.json");
     },
     {"fit"}, 4, "gradex-summary: fit/run.json: larger than 16 MiB, which no run record of the estimators reaches"},
    {"labels.json a folder", [](const fs::path& d) { fs::create_directories(d / "c0/labels.json"); }, {"c0"}, 3,
     "gradex-summary: c0/labels.json: cannot read: Is a directory"},
    {"labels.json endless", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "c0/labels.json"); }, {"c0"}, 4,
     "gradex-summary: c0/labels.json: larger than 256 MiB, which no labels file of a run from a table reaches"},
    {"monitored.out a folder", [](const fs::path& d) { fs::create_directories(d / "c0/monitored.out"); }, {"c0"}, 3,
     "gradex-summary: c0/monitored.out: cannot read: Is a directory"},
    {"monitored.out endless", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "c0/monitored.out"); },
     {"c0"}, 4,
     "gradex-summary: c0/monitored.out: larger than 256 MiB, which no list of the examinees of theta.out reaches"},
    {"draw file a folder",
     [](const fs::path& d) {
         // The file has to go first, as a folder cannot be made under a name that a regular file
         // holds.
         fs::remove(d / "c0/theta.out");
         fs::create_directories(d / "c0/theta.out");
     },
     {"c0"}, 3, "gradex-summary: c0/theta.out: cannot read: Is a directory"},
    {"scores.out a folder", [](const fs::path& d) { fs::create_directories(d / "c0/scores.out"); },
     {"--scores", "s.out", "c0"}, 3, "gradex-summary: c0/scores.out: cannot read: Is a directory"},
    {"run.json not JSON", [](const fs::path& d) { write_file(d / "c0/run.json", "{\n  \"adaptation_sweeps\": 3,\n"); },
     {"c0"}, 4,
     "gradex-summary: c0/run.json: line 3, column 1: not JSON (syntax error while parsing object key - unexpected end "
     "of input; expected string literal)"},
    {"run.json not an object", [](const fs::path& d) { write_file(d / "c0/run.json", "[\"adaptation_sweeps\", 3]\n"); },
     {"c0"}, 4, "gradex-summary: c0/run.json: not a run record: the text is no JSON object"},
    {"adaptation a fraction", [](const fs::path& d) { write_file(d / "c0/run.json", "{\"adaptation_sweeps\": 2.5}"); },
     {"c0"}, 4, "gradex-summary: c0/run.json: \"adaptation_sweeps\" is not a whole number of sweeps or null"},
    {"adaptation negative", [](const fs::path& d) { write_file(d / "c0/run.json", "{\"adaptation_sweeps\": -3}"); },
     {"c0"}, 4, "gradex-summary: c0/run.json: \"adaptation_sweeps\" is not a whole number of sweeps or null"},
    {"adaptation a text", [](const fs::path& d) { write_file(d / "c0/run.json", "{\"adaptation_sweeps\": \"30\"}"); },
     {"c0"}, 4, "gradex-summary: c0/run.json: \"adaptation_sweeps\" is not a whole number of sweeps or null"},
    // Every complete line is checked, also the last: only a line without its
    // newline is cut short.
    {"complete last line not a number",
     [](const fs::path& d) { write_file(d / "c0/theta.out", read_file(d / "c0/theta.out") + "abc\n"); }, {"c0"}, 4,
     "gradex-summary: c0/theta.out: line 41, column 1: \"abc\" is not a number"},
    {"last gamma line of an incomplete sweep",
     [](const fs::path& d) { write_file(d / "c0/gamma.out", read_file(d / "c0/gamma.out") + "0\t\n1\t\n"); }, {"c0"},
     4, "gradex-summary: c0/gamma.out: line 122: 1 values, expected 2 as in the first sweep"},
    {"longer chain's last line",
     [](const fs::path& d) {
         // Sweeps 41 to 45 would be cut to match c0's 40, and the bad value is in the last of
         // them: lines that will not be used are still checked.
         write_ratermode(d / "c1", Shape{.sweeps = 45}, 2);
         replace_line(d / "c1/mode.out", 44, "1 1 1 x ");
     },
     {"c0", "c1"}, 4, "gradex-summary: c1/mode.out: line 45, column 4: \"x\" is not a number"},
    {"gradex-mc without monitored examinees",
     [](const fs::path& d) {
         // The 40 empty lines agree with the number of sweeps, so the length is not what fails.
         // gradex may leave these lines empty, gradex-mc may not.
         write_mixed(d / "m", 40, 3);
         write_file(d / "m/theta.out", std::string(40, '\n'));
     },
     {"m"}, 4, "gradex-summary: m/theta.out: line 1: 0 values, expected 1 to 5 monitored proficiencies"},
    // scores.out: whole counts in range, checked before they are converted.
    {"scores sweeps 1e308",
     [](const fs::path& d) { write_file(d / "c0/scores.out", "examinee eap psd sweeps\n0 1 0.5 10\n1 -1 1 1e308\n"); },
     {"--scores", "s.out", "c0"}, 4,
     "gradex-summary: c0/scores.out: line 3: the examinee and the sweeps must be whole numbers from 0 to 2147483647"},
    {"scores sweeps inf",
     [](const fs::path& d) { write_file(d / "c0/scores.out", "examinee eap psd sweeps\n0 1 0.5 inf\n"); },
     {"--scores", "s.out", "c0"}, 4,
     "gradex-summary: c0/scores.out: line 2: the examinee and the sweeps must be whole numbers from 0 to 2147483647"},
    {"scores examinee -1",
     [](const fs::path& d) { write_file(d / "c0/scores.out", "examinee eap psd sweeps\n-1 1 0.5 10\n"); },
     {"--scores", "s.out", "c0"}, 4,
     "gradex-summary: c0/scores.out: line 2: the examinee and the sweeps must be whole numbers from 0 to 2147483647"},
    {"scores with a complete bad last line",
     [](const fs::path& d) { write_file(d / "c0/scores.out", "examinee eap psd sweeps\n0 1 0.5 10\n1 x 1 10\n"); },
     {"--scores", "s.out", "c0"}, 4, "gradex-summary: c0/scores.out: line 3: column 2: \"x\" is not a number"},
    {"scores counted for some examinees only",
     [](const fs::path& d) { write_file(d / "c0/scores.out", "examinee eap psd sweeps\n0 1 0.5 10\n1 0 nan 0\n"); },
     {"--scores", "s.out", "c0"}, 4,
     "gradex-summary: c0/scores.out: line 3: 0 sweeps, but line 2 has 10: no sweep counted for some examinees only"},
    // Bytes of a file that a terminal would act on are shown as escapes, and
    // the start of a long word is cut between characters.
    {"monitored.out word of control bytes",
     [](const fs::path& d) { write_file(d / "c0/monitored.out", "419 3\x1b[31m\xff 5\n"); }, {"c0"}, 4,
     "gradex-summary: c0/monitored.out: line 1: \"3\\x1b[31m\\xff\" is not an examinee index listed once"},
    {"monitored.out long word of two-byte characters",
     [](const fs::path& d) {
         // The word is 1 + 25 * 2 = 51 bytes long. Cutting at 40 bytes would split the twentieth
         // é, so the message keeps 39 bytes: the 1 and nineteen whole characters.
         std::string word = "1";
         for (int k = 0; k < 25; ++k)
             word += "é";  // two bytes: the first 40 bytes end inside the twentieth
         write_file(d / "c0/monitored.out", "419 " + word + "\n");
     },
     {"c0"}, 4,
     "gradex-summary: c0/monitored.out: line 1: \"1ééééééééééééééééééé\" is not an examinee index listed "
     "once"},
    {"draw file token of control bytes",
     [](const fs::path& d) { replace_line(d / "c0/beta.out", 4, "0.5\t0.1\x1b[2J\xfe\t2\t"); }, {"c0"}, 4,
     "gradex-summary: c0/beta.out: line 5, column 2: \"0.1\\x1b[2J\\xfe\" is not a number"},
    {"scores token of control bytes",
     [](const fs::path& d) {
         // The byte c3 opens a two-byte character, but the bracket after it cannot continue one,
         // so c3 is shown as an escape and the bracket as itself.
         write_file(d / "c0/scores.out", "examinee eap psd sweeps\n0 1 0.5 10\n1 \x07\xc3( 1 10\n");
     },
     {"--scores", "s.out", "c0"}, 4, "gradex-summary: c0/scores.out: line 3: column 2: \"\\x07\\xc3(\" is not a number"},
    {"a fit's chain folder named by a long text",
     [](const fs::path& d) {
         // The slash makes this a path and not the name of a folder inside fit. The length checks
         // at the same time that the message shows just the start of a long text.
         fs::create_directories(d / "fit");
         write_file(d / "fit/run.json", "{\"chain_folders\": [\"" + std::string(500, 'a') + "/b\"]}\n");
     },
     {"fit"}, 4,
     "gradex-summary: fit/run.json: \"chain_folders\" holds \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..., not the "
     "name of a folder in the fit's folder"},
};

TEST(SummaryRun, BadInputIsOneLineAndWritesNothing) {
    for (const BadCase& c : kBadCases) {
        // A new folder for each case, so that neither the damage done by one case nor its output
        // can affect the next.
        ScratchDir tmp;
        write_ratermode(tmp.path / "c0", Shape{}, 1);
        c.breakit(tmp.path);
        // Both outputs are requested in each case, otherwise their absence below would prove
        // nothing. The case "two outputs on one file" also needs t.csv to be taken already.
        std::vector<std::string> args = {"--csv", "t.csv", "--draws-csv", "d.csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = summary_run(tmp.path, args);
        EXPECT_EQ(r.status, c.status) << c.name;
        // Equality, not a search: a second line or an extra warning on standard error fails the
        // case too.
        EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        // Neither file may be left behind, not even empty or half written, so the input has to be
        // found good before an output is opened.
        EXPECT_FALSE(fs::exists(tmp.path / "t.csv")) << c.name;
        EXPECT_FALSE(fs::exists(tmp.path / "d.csv")) << c.name;
    }
}

// No output may land on a file the summary reads, by its own path, another
// path, a hard link or a symbolic link: the chain's files keep their bytes.
TEST(SummaryRun, OutputsNeverOverwriteAChainsFiles) {
    // Pairs an output option with the input it is aimed at; with the four forms of the name this
    // makes 16 runs.
    struct Target {
        const char* option;
        const char* file;
    };
    const Target targets[] = {{"--csv", "theta.out"},
                              {"--draws-csv", "run.json"},
                              {"--scores", "scores.out"},
                              {"--html", "mu_sig_rater.out"}};
    for (const Target& t : targets)
        for (const char* form : {"same", "dotted", "hard", "symbolic"}) {
            // A new folder per run, because a run that did overwrite its input would spoil the
            // later ones.
            ScratchDir tmp;
            write_ratermode(tmp.path / "c0", Shape{}, 1);
            // write_ratermode makes neither run.json nor scores.out. Both must exist before the
            // run, since they are targets here and a hard link needs an existing file.
            write_file(tmp.path / "c0/run.json", "{\"adaptation_sweeps\": null}\n");
            write_file(tmp.path / "c0/scores.out", "examinee eap psd sweeps\n0 1 0.5 10\n");
            const fs::path input = tmp.path / "c0" / t.file;
            // Read before the run, to be compared byte for byte afterwards.
            const std::string before = read_file(input);
            std::string name = std::string("c0/") + t.file;
            // The same file under another spelling: comparing the two names as text would not find
            // the match.
            if (std::string(form) == "dotted")
                name = std::string("./c0/../c0/") + t.file;
            if (std::string(form) == "hard") {
                // A hard link is a second name of the same file with no path to resolve, so only
                // the identity of the file itself can show the match.
                name = "linked";
                fs::create_hard_link(input, tmp.path / name);
            }
            if (std::string(form) == "symbolic") {
                name = "linked";
                // A relative link target is resolved from the folder that holds the link. The link
                // lies beside c0, so the target starts with c0/.
                fs::create_symlink(fs::path("c0") / t.file, tmp.path / name);
            }
            const RunResult r = summary_run(tmp.path, {t.option, name, "c0"});
            EXPECT_EQ(r.status, 2) << t.option << " " << form;
            // The output is named as the user typed it, the input by its plain path in the chain
            // folder, whichever form led to it.
            EXPECT_EQ(r.err, "gradex-summary: " + std::string(t.option) + " FILE: " + name +
                                 " would overwrite the input c0/" + t.file + "\n")
                << form;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(read_file(input), before) << t.option << " " << form;
        }
}

// Files that never end (links to /dev/zero: endless lines of NULs) are
// refused at their size bound, in a small part of a 1 GiB address space.
TEST(SummaryRun, EndlessFilesAreRefusedAtTheirBound) {
    // file is replaced by the endless link, and args must lead the program to read it: scores.out
    // is paired with --scores.
    struct Endless {
        const char* file;
        std::vector<std::string> args;
        const char* message;
    };
    const Endless cases[] = {
        {"run.json", {"c0"}, "c0/run.json: larger than 16 MiB, which no run record of the estimators reaches"},
        {"theta.out", {"c0"},
         "c0/theta.out: line 1 is longer than 16 MiB, the longest line a draw file may have"},
        {"scores.out", {"--scores", "s.out", "c0"},
         "c0/scores.out: line 1: longer than 64 KiB, the longest line scores.out may have"},
    };
    for (const Endless& c : cases) {
        ScratchDir tmp;
        write_ratermode(tmp.path / "c0", Shape{}, 1);
        // fs::remove returns false and raises no error when the file is absent, as run.json and
        // scores.out are here; theta.out has to go before the link can take its name.
        fs::remove(tmp.path / "c0" / c.file);
        fs::create_symlink("/dev/zero", tmp.path / "c0" / c.file);
        // exec puts the program in the place of the shell, so the status is the program's own. The
        // path is quoted, the arguments are not and must be plain words.
        std::string command = std::string("exec '") + GRADEX_SUMMARY_BIN + "'";
        for (const std::string& a : c.args)
            command += " " + a;
#ifndef GRADEX_SANITIZED
        // ulimit -v counts in KiB: 1048576 is 1 GiB. Sanitizers reserve far more address space
        // than that, so their builds run without the limit.
        command = "ulimit -v 1048576; " + command;
#endif
        const RunResult r = run_program(tmp.path, {"/bin/sh", "-c", command});
        EXPECT_EQ(r.status, 4) << c.file;
        // The exact message tells a refusal at the bound from a run that failed for want of
        // memory.
        EXPECT_EQ(r.err, std::string("gradex-summary: ") + c.message + "\n");
        EXPECT_FALSE(fs::exists(tmp.path / "s.out"));
    }
#ifndef GRADEX_SANITIZED
    // 64 * 1024 kB is 64 MiB: room for a bound of 16 MiB and the program itself, but not for
    // reading on until the address space is used up.
    EXPECT_LT(children_peak_resident_kb(), 64 * 1024);
#endif
}

// run.json is read as JSON: the word adaptation_sweeps elsewhere in it (in
// the command line, in a nested object) is not the record's field.
TEST(SummaryRun, OnlyTheRecordsOwnAdaptationCounts) {
    ScratchDir tmp;
    write_ratermode(tmp.path / "c0", Shape{}, 1);
    // Three decoys: a word of the command line, a piece of text that looks like the field, and a
    // nested field of 35. The record's own value is null, so the burn-in stays at half, 20; taking
    // the nested one would give 35.
    write_file(tmp.path / "c0/run.json",
               "{\"command_line\": [\"gradex\", \"adaptation_sweeps\", \"\\\"adaptation_sweeps\\\": 1x\"],\n"
               " \"acceptance\": {\"adaptation_sweeps\": 35}, \"adaptation_sweeps\": null}\n");
    RunResult r = summary_run(tmp.path, {"c0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("burn-in 20 sweeps (the default: the first half)"), std::string::npos) << r.out;
    // Now the record's own field has a count. 25 is above half of 40, so it shows in the burn-in,
    // which a value of 20 or less would not do.
    write_file(tmp.path / "c0/run.json", "{\"command_line\": [\"adaptation_sweeps\"], \"adaptation_sweeps\": 25}");
    r = summary_run(tmp.path, {"c0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("burn-in 25 sweeps (the default: the recorded adaptation)"), std::string::npos) << r.out;
}

// gradex monitors examinees 419, 394, 285, 367 and 51: a run of 51 or fewer
// writes empty theta.out lines, and is summarised without proficiencies.
TEST(SummaryRun, SmallGradexRunsHaveNoMonitoredProficiencies) {
    ScratchDir tmp;
    // 40 examinees are too few for index 51, the lowest of the monitored ones.
    const RunResult sim = run_program(tmp.path, {GRADEX_SIM_BIN, "rater", "--out", "set", "--examinees", "40",
                                                 "--sweeps", "30"});
    ASSERT_EQ(sim.status, 0) << sim.err;
    // The first line of command.txt is the command for the simulated set. Splitting it at blanks
    // is enough while none of its words contains one.
    std::vector<std::string> command = split_on(split_lines(read_file(tmp.path / "set/command.txt"))[0], ' ');
    // The program named in the file is replaced by the one under test; its arguments stay as they
    // are.
    command[0] = GRADEX_BIN;
    // The options go between the program's name and the positional arguments.
    command.insert(command.begin() + 1, {"--quiet", "--out", "chain"});
    // Run inside set, so that the relative names of the command are found there and the output
    // lands in set/chain.
    const RunResult run = run_program(tmp.path / "set", command);
    ASSERT_EQ(run.status, 0) << run.err;
    // One empty line for each of the 30 sweeps: the file still counts the sweeps although it holds
    // no values.
    EXPECT_EQ(read_file(tmp.path / "set/chain/theta.out"), std::string(30, '\n'));
    const RunResult r = summary_run(tmp.path / "set", {"--csv", "t.csv", "--html", "r.html", "chain"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> names = csv_column(tmp.path / "set/t.csv", 0);
    ASSERT_FALSE(names.empty());
    // With no proficiencies the table starts at the first step, which the loop below confirms for
    // the remaining names.
    EXPECT_EQ(names[0], "gamma[0,0]");
    for (const std::string& n : names)
        EXPECT_NE(n.rfind("theta", 0), 0u) << n;
    // The closing tag shows that the page was written to its end with no proficiencies to draw.
    EXPECT_NE(read_file(tmp.path / "set/r.html").find("</html>"), std::string::npos);
}

// A chain stopped before its --scores burn-in writes scores.out with no
// sweep counted, in the estimators' own format: read with a warning, left
// out of the pool, the rest of the summary as usual.
TEST(SummaryRun, AChainStoppedBeforeItsScoresBurnInIsLeftOutOfThePool) {
    ScratchDir tmp;
    write_ratermode(tmp.path / "c0", Shape{}, 1);
    write_ratermode(tmp.path / "c1", Shape{}, 2);
    // The file comes from the estimators' own writer and not from a text typed here, so a change
    // of their format reaches this test.
    hrm::OutFile out;
    ASSERT_TRUE(hrm::open_out(out, (tmp.path / "c0/scores.out").string()));
    hrm::write_scores(out, hrm::start_scores(2, 50));
    ASSERT_TRUE(hrm::close_out(out));
    // Fixes what the writer gives when nothing was counted: mean 0, sd nan and 0 sweeps for both
    // examinees. If the format changes, this line fails before the checks of the reader do.
    EXPECT_EQ(read_file(tmp.path / "c0/scores.out"), "examinee eap psd sweeps\n0 0 nan 0\n1 0 nan 0\n");
    write_file(tmp.path / "c1/scores.out", "examinee eap psd sweeps\n0 1 0.5 10\n1 -1 1 10\n");
    const std::string warning = "warning: c0/scores.out: no sweep counted (the run stopped before its --scores "
                                "burn-in); left out of the pooled scores\n";

    // No --scores here: scores.out is read for the page as well, so the warning is due without a
    // pooled file.
    RunResult r = summary_run(tmp.path, {"--html", "r.html", "c0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(warning), std::string::npos) << r.out;
    EXPECT_EQ(read_file(tmp.path / "r.html").find("EAP"), std::string::npos);  // no examinees to show

    r = summary_run(tmp.path, {"--scores", "s.out", "--html", "r2.html", "c0", "c1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(warning), std::string::npos) << r.out;
    // Only c1 is left in the pool, so its figures pass through unchanged. The rhat column is there
    // because two chains were given, but it is nan, as one chain has no between-chain variance.
    EXPECT_EQ(read_file(tmp.path / "s.out"), "examinee eap psd sweeps rhat\n0 1 0.5 10 nan\n1 -1 1 10 nan\n");
    EXPECT_NE(read_file(tmp.path / "r2.html").find("EAP"), std::string::npos);

    // With the sole chain left out the pool is empty: mean and sd are nan, the sweeps 0, and there
    // is no rhat column for a single chain. The file is written although the status is 1.
    r = summary_run(tmp.path, {"--strict", "--scores", "s.out", "c0"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(read_file(tmp.path / "s.out"), "examinee eap psd sweeps\n0 nan nan 0\n1 nan nan 0\n");
    // The reliability is the last line of the output; without pooled scores it is printed as nan
    // and not left out.
    EXPECT_EQ(split_lines(r.out).back(), "EAP reliability: nan");
}

TEST(SummaryRun, InterruptedAndShorterChainsAreCutWithAWarning) {
    ScratchDir tmp;
    write_ratermode(tmp.path / "c0", Shape{}, 1);
    write_ratermode(tmp.path / "c1", Shape{}, 2);
    // The shortest chain sets the length for the three of them: 36 sweeps, and so a default
    // burn-in of 18.
    write_ratermode(tmp.path / "c2", Shape{.sweeps = 36}, 3);
    // c1 stopped inside sweep 41: two gamma lines and half a beta line.
    std::string gamma = read_file(tmp.path / "c1/gamma.out");
    // The two added lines have the right number of values for items 0 and 1, so they count as good
    // lines of an unfinished sweep, which is dropped without an error.
    write_file(tmp.path / "c1/gamma.out", gamma + "0\t\n0.5\t0.25\t\n");
    // No newline at the end: this marks the line as cut short and brings a warning, where a
    // complete line with one value would be an error.
    write_file(tmp.path / "c1/beta.out", read_file(tmp.path / "c1/beta.out") + "0.125\t");
    const RunResult r = summary_run(tmp.path, {"c0", "c1", "c2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("3 chains of gradex, 36 sweeps each; burn-in 18"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nwarning: c1/beta.out: the last line is cut short (an interrupted run?); dropped\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nwarning: chains of different lengths cut to the shortest: 36 sweeps (c2; c0 has 40)\n"),
              std::string::npos)
        << r.out;
}

// A fit's run.json may name a chain folder with any bytes: a warning that
// names the folder shows them as escapes, as the messages do.
TEST(SummaryRun, WarningsShowAFoldersControlBytesAsEscapes) {
    ScratchDir tmp;
    // A real escape byte in the folder's name; a terminal would act on it if it were printed as it
    // is.
    const std::string chain = "c\x1b[7m";
    write_ratermode(tmp.path / "fit" / chain, Shape{}, 1);
    write_file(tmp.path / "fit/run.json", "{\"chain_folders\": [\"c\\u001b[7m\"]}\n");
    // The unfinished line is there to bring about a warning that contains the folder's name.
    write_file(tmp.path / "fit" / chain / "beta.out", read_file(tmp.path / "fit" / chain / "beta.out") + "0.125\t");
    const RunResult r = summary_run(tmp.path, {"fit"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nwarning: fit/c\\x1b[7m/beta.out: the last line is cut short (an interrupted run?); "
                         "dropped\n"),
              std::string::npos)
        << r.out;
    // The whole output is searched, not just the warning, since the folder may be named elsewhere
    // in it as well.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST(SummaryRun, WarningsNameTheWorstAndStrictTurnsThemIntoStatus1) {
    ScratchDir tmp;
    write_ratermode(tmp.path / "c0", Shape{}, 1);
    write_ratermode(tmp.path / "c1", Shape{}, 2);
    // 20 kept draws a chain are far below 100 a chain.
    RunResult r = summary_run(tmp.path, {"c0", "c1"});
    // Warnings alone leave the status at 0; only --strict, in the last run of this test, turns the
    // same result into 1.
    ASSERT_EQ(r.status, 0) << r.err;
    // The figures named are totals of both chains, and the warning says so.
    EXPECT_NE(r.out.find("have ess_bulk or ess_tail below 200 in all, 100 a chain (worst, all 2 chains together: "),
              std::string::npos)
        << r.out;
    // A single chain has the limit 100, and the wording about several chains is dropped.
    r = summary_run(tmp.path, {"c0"});
    EXPECT_NE(r.out.find("have ess_bulk or ess_tail below 100 (worst: "), std::string::npos) << r.out;
    r = summary_run(tmp.path, {"--strict", "c0", "c1"});
    EXPECT_EQ(r.status, 1);
}

TEST(SummaryRun, ShiftsThatFailWhileTheirContrastsPassAreNamed) {
    ScratchDir tmp;
    // Two chains whose shifts share a common level that differs by chain.
    for (int c = 0; c < 2; ++c) {
        const fs::path dir = tmp.path / (c == 0 ? "m0" : "m1");
        // 400 sweeps leave enough draws for the contrasts to pass; in a chain as short as the
        // others here, noise alone could make them fail.
        write_mixed(dir, 400, 10 + static_cast<unsigned>(c));
        std::vector<std::string> lines = split_lines(read_file(dir / "mu_sig.out"));
        std::string s;
        for (const std::string& l : lines) {
            std::vector<std::string> f = split_on(l, ' ');
            // Fields 0 and 1 are the population values, so 2, 4 and 6 are the three shifts and the
            // spreads between them stay as they are. Chain m1 gets 3 added to each shift, three
            // times their sd, so rhat fails. The mean shift rises by 3 too, so phi_c does not
            // change.
            for (int k = 0; k < 3; ++k)
                f[static_cast<std::size_t>(2 + 2 * k)] = g(std::stod(f[static_cast<std::size_t>(2 + 2 * k)]) + 3.0 * c);
            // The line ends with a blank, so the last field is the empty one after it. It is
            // skipped, and each value gets its blank back.
            for (std::size_t j = 0; j + 1 < f.size(); ++j)
                s += f[j] + " ";
            s += "\n";
        }
        write_file(dir / "mu_sig.out", s);
    }
    const RunResult r = summary_run(tmp.path, {"m0", "m1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("warning: 3 rater shifts fail rhat while their contrasts pass (phi[0] "), std::string::npos)
        << r.out;
}

TEST(SummaryRun, ScoresArePooledWithRhatAndReliability) {
    ScratchDir tmp;
    write_ratermode(tmp.path / "c0", Shape{}, 1);
    write_ratermode(tmp.path / "c1", Shape{}, 2);
    // The two files differ in the mean of examinee 0 alone: 1 here, 2 in the other chain. Examinee
    // 1 agrees exactly, which gives the case without between-chain variance.
    write_file(tmp.path / "c0/scores.out", "examinee eap psd sweeps\n0 1 0.5 10\n1 -1 1 10\n");
    write_file(tmp.path / "c1/scores.out", "examinee eap psd sweeps\n0 2 0.5 10\n1 -1 1 10\n");
    const RunResult r = summary_run(tmp.path, {"--scores", "s.out", "c0", "c1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> s = split_lines(read_file(tmp.path / "s.out"));
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0], "examinee eap psd sweeps rhat");
    // Examinee 0: mean 1.5; pooled sum of squares 9*0.25*2 + 10*0.25*2 = 9.5 over 19.
    EXPECT_EQ(s[1].substr(0, 19), "0 1.5 0.7071067812 ");
    // W = 0.25, B/n = 0.5, n = 10: R-hat = sqrt((0.9 * 0.25 + 0.5) / 0.25).
    EXPECT_EQ(split_on(s[1], ' ')[4], "1.702938637");  // sqrt(2.9)
    // Examinee 1: both chains at -1, sd 1: pooled sd sqrt(18 / 19), R-hat sqrt(0.9).
    EXPECT_EQ(s[2], "1 -1 0.9733285268 20 0.9486832981");
    // var(eap) = 3.125 (divisor n - 1), mean psd^2 = (0.5 + 18 / 19) / 2.
    const std::vector<std::string> out = split_lines(r.out);
    // The means 1.5 and -1 lie 1.25 from their centre, so the variance is 2 * 1.5625 = 3.125. The
    // mean psd^2 is 0.7237, and 3.125 / (3.125 + 0.7237) = 0.812.
    EXPECT_EQ(out.back(), "EAP reliability: 0.812");
}

TEST(SummaryRun, ReadsARealGradexRun) {
    ScratchDir tmp;
    // Made beforehand, as this run is given no --out and its draws are then read from outputr.
    fs::create_directories(tmp.path / "outputr");
    fs::copy_file(fs::path(EXAMPLES) / "ratermode/data.txt", tmp.path / "data.txt");
    const RunResult run = run_program(tmp.path, {GRADEX_BIN, "data.txt", "450", "4", "4", "5", "5", "3", "10", "2",
                                                 "60"});
    ASSERT_EQ(run.status, 0) << run.err;
    const RunResult r = summary_run(tmp.path, {"--csv", "t.csv", "outputr"});
    ASSERT_EQ(r.status, 0) << r.err;
    // 5 proficiencies, 3+4+4+2 steps, 4 locations, 2 population, 2 x 10 raters, 2 x 2 modes.
    EXPECT_EQ(csv_column(tmp.path / "t.csv", 0).size(), 5u + 13u + 4u + 2u + 20u + 4u);
}

// Two chains of the run options (--chain, --out, --scores) with their
// run.json and scores.out.
TEST(SummaryRun, ReadsRealChainsWithTheirScores) {
    ScratchDir tmp;
    fs::copy_file(fs::path(EXAMPLES) / "ratermode/data.txt", tmp.path / "data.txt");
    // The digit serves both as the chain's number and as the end of its folder's name.
    for (const char* k : {"0", "1"}) {
        const RunResult run = run_program(tmp.path, {GRADEX_BIN, "--chain", k, "--out", std::string("chain") + k,
                                                     "--scores", "30", "--quiet", "data.txt", "450", "4", "4", "5",
                                                     "5", "3", "10", "2", "60"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const RunResult r = summary_run(tmp.path, {"--scores", "s.out", "chain0", "chain1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("2 chains of gradex, 60 sweeps each"), std::string::npos) << r.out;
    const std::vector<std::string> s = split_lines(read_file(tmp.path / "s.out"));
    // The header and one line for each of the 450 examinees.
    ASSERT_EQ(s.size(), 451u);
    EXPECT_EQ(s[0], "examinee eap psd sweeps rhat");
    EXPECT_EQ(split_on(s[1], ' ')[3], "60");  // 30 sweeps counted in each chain
    // Only the label is checked: the value depends on a real run, and the arithmetic has its own
    // test with fixed scores.
    EXPECT_EQ(split_lines(r.out).back().rfind("EAP reliability: ", 0), 0u);
}

}  // namespace

// --pairs names two of the table's variables (a comma inside brackets belongs
// to the name); a malformed or unknown pair is refused before any file.
TEST(SummaryRun, PairsNameTwoVariablesOfTheTable) {
    ScratchDir tmp;
    write_ratermode(tmp.path / "c0", Shape{}, 1);
    write_ratermode(tmp.path / "c1", Shape{}, 2);
    // --pairs is given twice, and both plots are expected on the page. In the first pair the comma
    // inside gamma[2,1] must not be taken for the one that separates the names.
    RunResult r = summary_run(tmp.path, {"--html", "p.html", "--pairs", "gamma[2,1],beta[1]", "--pairs",
                                         "pop_var,beta[0]", "c0", "c1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = read_file(tmp.path / "p.html");
    // The title puts the second name first: X,Y is drawn as Y against X.
    EXPECT_NE(page.find(">beta[1] against gamma[2,1] · r = "), std::string::npos);
    EXPECT_NE(page.find(">beta[0] against pop_var · r = "), std::string::npos);
    EXPECT_NE(page.find(">mode_shift[1] against pop_mean · r = "), std::string::npos);  // the ridge
    // gamma[0,0] does contain a comma, but inside brackets, so it counts as one name and is
    // refused like beta[1]. The third pair has the right form, and its second name is missing from
    // the table.
    const struct {
        const char* pair;
        const char* message;
    } bad[] = {{"beta[1]", "gradex-summary: --pairs X,Y: \"beta[1]\" is not two names and a comma\n"},
               {"gamma[0,0]", "gradex-summary: --pairs X,Y: \"gamma[0,0]\" is not two names and a comma\n"},
               {"beta[1],nope", "gradex-summary: --pairs: no parameter \"nope\" in these chains (see the table)\n"}};
    for (const auto& c : bad) {
        r = summary_run(tmp.path, {"--html", "q.html", "--pairs", c.pair, "c0"});
        EXPECT_EQ(r.status, 2) << c.pair;
        // The first two pairs are refused for their form, the third once the names of the chains
        // are known; the status is 2 in the three cases, and no page is left behind.
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(fs::exists(tmp.path / "q.html")) << c.pair;
    }
}
