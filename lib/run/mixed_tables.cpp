/*
 * Reads the multiple-choice answers and the rater covariates into dense row-major arrays, and
 * derives the matrices the rater regression needs. Both readers find their columns by header name,
 * go through the records one by one, and keep the line that filled each slot so that a second row
 * for it can be refused. The answer table may add examinees to the shared index, while the rater
 * table must match an index that is already fixed. The design read from the rater table then goes
 * through design_products, which factors X'X, inverts it through that factor and factors the
 * inverse.
 */
#include "mixed_tables.hpp"

#include <cmath>
#include <cstdlib>

#include "cli.hpp"
#include "data_warnings.hpp"
#include "delimited_text.hpp"
#include "printable.hpp"

namespace hrm {

namespace {

// A finite number in the C locale's decimal form, nothing else.
bool real_number(const std::string& s, double& v) {
    if (s.empty() || s.size() > 64)
        return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // strtod alone takes too much: the end test refuses trailing text such as 1.5a, isfinite
    // refuses an overflow such as 1e999, and the letter search refuses hexadecimal, inf and nan.
    return end == s.c_str() + s.size() && std::isfinite(v) && s.find_first_of("xXnNiI") == std::string::npos;
}

std::size_t column_of(const DelimitedText& in, const char* name) {
    for (std::size_t i = 0; i < in.header.size(); ++i)
        if (in.header[i] == name)
            return i;
    // The header's size, one past the last column, means not found.
    return in.header.size();
}

}  // namespace

AnswerTable read_answer_table(const char* program, const std::string& path, NameIndex& examinees) {
    DelimitedText in;
    open_delimited(program, in, path);
    const char* names[] = {"examinee", "item", "response"};
    std::size_t col[3];
    for (int c = 0; c < 3; ++c) {
        col[c] = column_of(in, names[c]);
        if (col[c] == in.header.size())
            fail(program, kExitInputData,
                 printable(path) + ": line 1, column " + names[c] +
                     ": missing from the header (a multiple-choice table has the columns examinee, item and response)");
    }
    // A repeated column name is refused here too, since column_of gives only the first one's
    // position.
    for (std::size_t i = 0; i < in.header.size(); ++i)
        if (i != col[0] && i != col[1] && i != col[2])
            fail_at(program, in, 1, i,
                    "unknown column (a multiple-choice table has the columns examinee, item and response)");
    struct Row {
        int examinee, item, answer;
        long line;
    };
    // Rows are held back until the end of the file, because the grid of examinees by items can be
    // sized only once every name has its number.
    std::vector<Row> rows;
    AnswerTable t;
    std::vector<std::string> f;
    while (next_record(program, in, f)) {
        for (int c = 0; c < 2; ++c)
            if (f[col[c]].empty())
                fail_at(program, in, in.record_line, col[c], std::string("a name of the ") + names[c] + " is expected");
        // The answer starts as 2 and keeps that value when the cell is empty or NA.
        Row r{examinees.number_of(f[col[0]]), t.items.number_of(f[col[1]]), 2, in.record_line};
        const std::string& a = f[col[2]];
        if (a == "0" || a == "1")
            r.answer = a[0] - '0';
        else if (!not_given(a))
            fail_at(program, in, in.record_line, col[2],
                    quoted(a) + " is not a response (1 right, 0 wrong, empty or NA for none)");
        rows.push_back(r);
    }
    const std::size_t nj = static_cast<std::size_t>(t.items.size());
    // Sized after the loop, so examinees added by this table have their rows; a pair without a
    // record stays 2.
    t.answers.assign(static_cast<std::size_t>(examinees.size()) * nj, 2);
    // The line that filled each cell, 0 for none. The answers cannot show this themselves, as a
    // row with NA also leaves a 2 but still counts as given.
    std::vector<long> given_at(t.answers.size(), 0);
    for (const Row& r : rows) {
        // With 3 items, examinee 2 and item 1 land at 2 * 3 + 1 = 7.
        const std::size_t at = static_cast<std::size_t>(r.examinee) * nj + static_cast<std::size_t>(r.item);
        if (given_at[at] != 0)
            fail(program, kExitInputData,
                 printable(path) + ": line " + std::to_string(r.line) + ": examinee " +
                     quoted(examinees.names[static_cast<std::size_t>(r.examinee)]) + " and item " +
                     quoted(t.items.names[static_cast<std::size_t>(r.item)]) + " are given a second time (first at line " +
                     std::to_string(given_at[at]) + "): one row per answer");
        given_at[at] = r.line;
        t.answers[at] = r.answer;
    }
    return t;
}

RaterDesign read_rater_design(const char* program, const std::string& path, const NameIndex& raters) {
    DelimitedText in;
    open_delimited(program, in, path);
    const std::size_t rc = column_of(in, "rater");
    if (rc == in.header.size())
        fail(program, kExitInputData,
             printable(path) + ": line 1, column rater: missing from the header (a rater table has a rater column, "
                               "then a column per covariate)");
    RaterDesign d;
    std::vector<std::size_t> covariate_cols;
    for (std::size_t i = 0; i < in.header.size(); ++i)
        if (i != rc) {
            covariate_cols.push_back(i);
            d.covariates.push_back(in.header[i]);
        }
    d.rows = raters.size();
    // One more than the covariates, for the intercept in column 0: two covariates give 3 columns,
    // and covariate c is stored at c + 1.
    d.cols = 1 + static_cast<int>(covariate_cols.size());
    d.x.assign(static_cast<std::size_t>(d.rows) * static_cast<std::size_t>(d.cols), 0.0);
    std::vector<long> given_at(static_cast<std::size_t>(d.rows), 0);
    std::vector<std::string> f;
    while (next_record(program, in, f)) {
        // Looked up without adding, since the design has exactly one row per rater already in the
        // index. An unknown rater is skipped before its covariates are parsed, so a bad number in
        // that row goes unreported.
        const auto it = raters.index.find(f[rc]);
        if (it == raters.index.end()) {
            warn(program, printable(path) + ": line " + std::to_string(in.record_line) + ": rater " + quoted(f[rc]) +
                              " gives no rating and is left out");
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(it->second);
        if (given_at[k] != 0)
            fail_at(program, in, in.record_line, rc,
                    "rater " + quoted(f[rc]) + " is listed twice (first at line " + std::to_string(given_at[k]) + ")");
        given_at[k] = in.record_line;
        double* row = &d.x[k * static_cast<std::size_t>(d.cols)];
        row[0] = 1.0;
        for (std::size_t c = 0; c < covariate_cols.size(); ++c)
            if (!real_number(f[covariate_cols[c]], row[c + 1]))
                fail_at(program, in, in.record_line, covariate_cols[c],
                        quoted(f[covariate_cols[c]]) + " is not a number (a covariate of the rater)");
    }
    // Without this check a missing rater would stay a row of zeros, without even its intercept,
    // and would distort X'X.
    for (int k = 0; k < d.rows; ++k)
        if (given_at[static_cast<std::size_t>(k)] == 0)
            fail(program, kExitInputData,
                 printable(path) + ": rater " + quoted(raters.names[static_cast<std::size_t>(k)]) +
                     " of the ratings has no row (its covariates are needed for the design)");
    return d;
}

// Works row by row, each entry using only entries of l already found. Only the lower triangle of a
// is read, and the upper one of l stays 0. For a = {4, 2, 2, 5} the factor is 2, then 2 / 2 = 1,
// then sqrt(5 - 1 * 1) = 2, so l = {2, 0, 1, 2}. l must be another vector than a, because it is
// cleared first.
bool cholesky(const std::vector<double>& a, int n, std::vector<double>& l) {
    l.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = a[static_cast<std::size_t>(i) * n + j];
            for (int k = 0; k < j; ++k)
                s -= l[static_cast<std::size_t>(i) * n + k] * l[static_cast<std::size_t>(j) * n + k];
            if (i == j) {
                // Written as a negation so that a NaN fails as well; a positive s also keeps the
                // later divisions by this diagonal entry valid.
                if (!(s > 0.0))
                    return false;
                l[static_cast<std::size_t>(i) * n + i] = std::sqrt(s);
            } else {
                l[static_cast<std::size_t>(i) * n + j] = s / l[static_cast<std::size_t>(j) * n + j];
            }
        }
    return true;
}

bool design_products(const RaterDesign& d, DesignProducts& out) {
    const int n = d.cols;
    const std::size_t nn = static_cast<std::size_t>(n) * n;
    out.xtx.assign(nn, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int r = 0; r < d.rows; ++r)
                out.xtx[static_cast<std::size_t>(i) * n + j] +=
                    d.x[static_cast<std::size_t>(r) * n + i] * d.x[static_cast<std::size_t>(r) * n + j];
    std::vector<double> l;
    // Equal counts are refused too: 3 raters with 3 columns fail even if X'X could be factored. On
    // this return xtx is already filled, but the inverse and its factor are not computed.
    if (d.rows <= d.cols || !cholesky(out.xtx, n, l))
        return false;
    // The inverse column by column: solve L y = e_c, then L' x = y.
    out.xtx_inv.assign(nn, 0.0);
    std::vector<double> y(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        // Forward substitution: y[i] needs only the y[k] above it.
        for (int i = 0; i < n; ++i) {
            double s = i == c ? 1.0 : 0.0;
            for (int k = 0; k < i; ++k)
                s -= l[static_cast<std::size_t>(i) * n + k] * y[static_cast<std::size_t>(k)];
            y[static_cast<std::size_t>(i)] = s / l[static_cast<std::size_t>(i) * n + i];
        }
        // Back substitution runs upwards, since row i needs the solution entries below it, already
        // stored in column c of the inverse. L' is read from l with its indices swapped.
        for (int i = n - 1; i >= 0; --i) {
            double s = y[static_cast<std::size_t>(i)];
            for (int k = i + 1; k < n; ++k)
                s -= l[static_cast<std::size_t>(k) * n + i] * out.xtx_inv[static_cast<std::size_t>(k) * n + c];
            out.xtx_inv[static_cast<std::size_t>(i) * n + c] = s / l[static_cast<std::size_t>(i) * n + i];
        }
    }
    // Symmetric in exact arithmetic: the mean of the two halves.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            const double m = 0.5 * (out.xtx_inv[static_cast<std::size_t>(i) * n + j] +
                                    out.xtx_inv[static_cast<std::size_t>(j) * n + i]);
            out.xtx_inv[static_cast<std::size_t>(i) * n + j] = out.xtx_inv[static_cast<std::size_t>(j) * n + i] = m;
        }
    // Rounding in a nearly collinear design can spoil the inverse although X'X itself was
    // factored, so this result decides as well.
    return cholesky(out.xtx_inv, n, out.xtx_inv_chol);
}

}  // namespace hrm
