// The measures against R's posterior 1.4 on fixed draw sets: one chain,
// four chains of odd length, ties, a constant column, chains that have not
// mixed. Agreement to 1e-6 relative, or 1e-9 absolute near 0; NA exactly
// where the package gives NA.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics.hpp"

namespace {

// A CSV of numbers with a quoted or plain header; "NA" reads as NaN.
struct Csv {
    std::vector<std::string> header;
    // Cells stay text until number() converts them, because the first cell of a row in the
    // expected files is a variable name that the tests compare as a string.
    std::vector<std::vector<std::string>> rows;
};

// Quotes switch the comma rule off and on and are dropped, so "gamma[0,0]",1.5 gives the two
// fields gamma[0,0] and 1.5. A carriage return is dropped too, quoted or not.
std::vector<std::string> split_csv(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted) {
            out.push_back(field);
            field.clear();
        } else if (c != '\r')
            field += c;
    }
    // No comma ends the last field, so it is added after the loop; an empty line gives one empty
    // field, not none.
    out.push_back(field);
    return out;
}

Csv read_csv(const std::string& path) {
    std::ifstream in(path);
    // ASSERT_TRUE returns without a value and so cannot stand in a function that returns a Csv;
    // the failure is recorded and reading goes on, leaving no rows.
    EXPECT_TRUE(in) << path;
    Csv csv;
    std::string line;
    std::getline(in, line);
    csv.header = split_csv(line);
    while (std::getline(in, line))
        if (!line.empty())
            csv.rows.push_back(split_csv(line));
    return csv;
}

double number(const std::string& s) { return s == "NA" ? NAN : std::stod(s); }

void expect_close(double ours, double theirs, const std::string& what) {
    // Only the NA case needs a branch: if ours is NaN against a number, EXPECT_NEAR fails by
    // itself, since no comparison with NaN holds.
    if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(ours)) << what << ": " << ours << ", posterior NA";
        return;
    }
    // The two bounds meet at |theirs| = 1e-3. An expected 2.0 allows 2e-6; an expected 1e-5 allows
    // 1e-9, where the relative bound alone would ask for 1e-11.
    const double tol = std::max(1e-6 * std::fabs(theirs), 1e-9);
    EXPECT_NEAR(ours, theirs, tol) << what;
}

class PosteriorFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(PosteriorFixture, EveryMeasureAgrees) {
    const std::string name = GetParam();
    const Csv draws = read_csv(std::string(FIXTURES) + "/" + name + "_draws.csv");
    const Csv expected = read_csv(std::string(FIXTURES) + "/" + name + "_summary.csv");
    ASSERT_EQ(draws.header[0], ".chain");
    // The last row's .chain is the number of chains, which holds while the fixture counts chains
    // from 1 and keeps them in order.
    const int nchain = static_cast<int>(number(draws.rows.back()[0]));
    const long ndraw = static_cast<long>(draws.rows.size()) / nchain;
    // The division above rounds down, so unequal chains show here: 10 rows in 4 chains give ndraw
    // 2, and 8 is not 10.
    ASSERT_EQ(static_cast<long>(draws.rows.size()), nchain * ndraw);
    // The draws have three index columns before the variables, hence p + 3 for the variable of row
    // p.
    ASSERT_EQ(expected.rows.size(), draws.header.size() - 3);
    summary::MeasureWork work;
    for (std::size_t p = 0; p < expected.rows.size(); ++p) {
        const std::vector<std::string>& row = expected.rows[p];
        ASSERT_EQ(row[0], draws.header[p + 3]);
        std::vector<double> x;  // chain after chain, as the rows are
        for (const auto& r : draws.rows)
            x.push_back(number(r[p + 3]));
        const summary::Measures m = summary::measure(x.data(), nchain, ndraw, {0.05, 0.95}, work);
        // The order must be that of the expected file's columns after the name, as ours[k] is held
        // against row[k + 1].
        const double ours[] = {m.mean, m.median, m.sd, m.mad, m.q_lo, m.q_hi,
                               m.rhat, m.ess_bulk, m.ess_tail, m.mcse_mean};
        for (std::size_t k = 0; k < 10; ++k)
            expect_close(ours[k], number(row[k + 1]), name + " " + row[0] + " " + expected.header[k + 1]);
    }
}

// mcse_sd, mcse_median and mcse_quantile at the two default and two other
// probabilities (NAME_mcse.csv, made by fixtures/make_mcse_fixtures.R).
TEST_P(PosteriorFixture, McseOfSdAndQuantilesAgree) {
    const std::string name = GetParam();
    const Csv draws = read_csv(std::string(FIXTURES) + "/" + name + "_draws.csv");
    const Csv expected = read_csv(std::string(FIXTURES) + "/" + name + "_mcse.csv");
    ASSERT_EQ(expected.header.size(), 7u);
    const int nchain = static_cast<int>(number(draws.rows.back()[0]));
    const long ndraw = static_cast<long>(draws.rows.size()) / nchain;
    summary::MeasureWork work;
    for (std::size_t p = 0; p < expected.rows.size(); ++p) {
        const std::vector<std::string>& row = expected.rows[p];
        ASSERT_EQ(row[0], draws.header[p + 3]);
        std::vector<double> x;
        for (const auto& r : draws.rows)
            x.push_back(number(r[p + 3]));
        const summary::Measures m = summary::measure(x.data(), nchain, ndraw, {0.05, 0.95}, work);
        // The second call differs in its probabilities alone, and just its two quantile errors are
        // used. Both calls share work, so nothing left there by the first may change the second.
        const summary::Measures other = summary::measure(x.data(), nchain, ndraw, {0.025, 0.975}, work);
        const double ours[] = {m.mcse_sd, m.mcse_median, m.mcse_q_lo, m.mcse_q_hi, other.mcse_q_lo, other.mcse_q_hi};
        for (std::size_t k = 0; k < 6; ++k)
            expect_close(ours[k], number(row[k + 1]), name + " " + row[0] + " " + expected.header[k + 1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, PosteriorFixture,
                         ::testing::Values("one_chain", "four_chains", "ties", "constant", "stuck"));

// The index counts from 1 and is 1 + (n - 1)p. For p = 0.25 and n = 4 it is 1.75, three quarters
// of the way from 1 to 2; for p = 0.5 it is 2.5, halfway from 2 to 4.
TEST(Quantile7, InterpolatesAsRDoes) {
    const std::vector<double> v = {1.0, 2.0, 4.0, 8.0};
    EXPECT_DOUBLE_EQ(summary::quantile7(v, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(summary::quantile7(v, 1.0), 8.0);
    EXPECT_DOUBLE_EQ(summary::quantile7(v, 0.5), 3.0);    // index 2.5
    EXPECT_DOUBLE_EQ(summary::quantile7(v, 0.25), 1.75);  // index 1.75
    EXPECT_DOUBLE_EQ(summary::median_sorted(v), 3.0);
    EXPECT_DOUBLE_EQ(summary::median_sorted({1.0, 5.0, 9.0}), 5.0);
}

}  // namespace
