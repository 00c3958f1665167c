#include "input.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "cli.hpp"
#include "data_warnings.hpp"
#include "regression.hpp"
#include "token_reader.hpp"

namespace mixed {

using namespace hrm;

namespace {

template <typename Where>
int read_int(TokenFile& in, long total, Where where) {
    return read_int_or_fail(kProgram, in, total, where);
}

template <typename Where>
double read_real(TokenFile& in, long total, Where where) {
    return read_real_or_fail(kProgram, in, total, where);
}

// Positions in messages count from 0, as the program numbers examinees, items and raters.
std::string pos(const char* a, long i) { return std::string(a) + " " + std::to_string(i); }

// Ratings, examinee by examinee, item by item, rater by rater; the given
// ones (below the item's ncat) are kept.
void read_ratings(TokenFile& in, const RunSize& size, Ratings& ratings) {
    const long total = static_cast<long>(size.nresp) * size.nquest * size.drow;
    for (int e = 0; e < size.nresp; ++e)
        for (int q = 0; q < size.nquest; ++q)
            for (int k = 0; k < size.drow; ++k) {
                auto where = [&] { return pos("examinee", e) + ", " + pos("item", q) + ", " + pos("rater", k); };
                const int x = read_int(in, total, where);
                const int n = size.ncat[q];
                if (x < 0 || x > n)
                    fail(kProgram, kExitInputData,
                         in.path + ": " + where() + ": rating " + std::to_string(x) + " is outside 0.." +
                             std::to_string(n) + " (" + std::to_string(n) + " marks a missing rating)");
                if (x < n)
                    ratings.given.push_back({e, q, k, x, 0});
            }
}

// Per examinee a label (an integer, discarded), then nmc answers.
void read_mc_answers(TokenFile& in, const RunSize& size, std::vector<int>& answers) {
    // The extra 1 counts the label, so 100 examinees with 20 items need 2100 values.
    const long total = static_cast<long>(size.nresp) * (size.nmc + 1L);
    for (int e = 0; e < size.nresp; ++e) {
        // The label's value is dropped, but it must still be read as an integer to bring the file
        // to the examinee's first answer.
        read_int(in, total, [&] { return pos("examinee", e) + ", label"; });
        for (int j = 0; j < size.nmc; ++j) {
            auto where = [&] { return pos("examinee", e) + ", " + pos("multiple-choice item", j); };
            const int x = read_int(in, total, where);
            if (x < 0 || x > 2)
                fail(kProgram, kExitInputData,
                     in.path + ": " + where() + ": answer " + std::to_string(x) +
                         " is outside 0..2 (2 marks a missing answer)");
            answers.push_back(x);
        }
    }
}

std::string cell(int r, int c) { return pos("row", r) + ", " + pos("column", c); }

}  // namespace

void finish_mixed_data(const RunSize& size, MixedData& d, Storage& storage) {
    d.rater_ratings = make_rater_tables(d.ratings, storage);
    d.rated_rows = make_rated_rows(d.ratings);
    std::vector<int> highest(static_cast<std::size_t>(size.nquest), -1);
    for (const Rating& g : d.ratings.given)
        if (g.score > highest[g.item])
            highest[g.item] = g.score;
    warn_unused_top_categories(kProgram, size.filename, size.ncat, highest);
}

MixedData load_mixed_data(const RunSize& size, Storage& storage) {
    if (size.tables)
        return mixed_data_from_tables(size, storage);
    TokenFile cr, mc, design, xtx, xtx_inv, chol;
    if (!size.table)
        open_or_fail(kProgram, cr, size.filename);
    open_or_fail(kProgram, mc, kMultipleChoiceFile);
    open_or_fail(kProgram, design, kDesignFile);
    open_or_fail(kProgram, xtx, kXtxFile);
    open_or_fail(kProgram, xtx_inv, kXtxInvFile);
    open_or_fail(kProgram, chol, kXtxInvCholFile);

    MixedData d;
    const int nr = size.nresp, nq = size.nquest, dr = size.drow, dc = size.dcol;
    if (size.table) {
        d.ratings = ratings_from(size.table, false);  // the table reader checks every value
    } else {
        d.ratings.nexaminee = nr;
        d.ratings.nrater = dr;
        d.ratings.ncat.assign(size.ncat.begin(), size.ncat.begin() + nq);
        read_ratings(cr, size, d.ratings);
    }

    // Every table grows with the numbers read and takes its storage only
    // when they are all there, never ahead of them from the counts, so that
    // a file that ends early is found short within the memory its own
    // numbers take.
    const long nd = static_cast<long>(dr) * dc;
    std::vector<double> x;
    for (int r = 0; r < dr; ++r)
        for (int c = 0; c < dc; ++c)
            x.push_back(read_real(design, nd, [&] { return cell(r, c); }));

    const long nsq = static_cast<long>(dc) * dc;
    // X'X is read with its inverse, value by value, and checked; the model
    // does not use it (design_fit forms it from the design).
    std::vector<double> inv;
    for (int r = 0; r < dc; ++r)
        for (int c = 0; c < dc; ++c) {
            read_real(xtx, nsq, [&] { return cell(r, c); });
            inv.push_back(read_real(xtx_inv, nsq, [&] { return cell(r, c); }));
        }

    std::vector<double> factor;
    for (int r = 0; r < dc; ++r)
        for (int c = 0; c < dc; ++c)
            factor.push_back(read_real(chol, nsq, [&] { return cell(r, c); }));
    place_design(storage, d, dr, dc, x, inv, factor);

    std::vector<int> ints;
    read_mc_answers(mc, size, ints);
    fill_matrix(storage, d.mc_answers, nr, size.nmc, ints);

    // Read without error, but probably not what was meant.
    const long cr_left = size.table ? 0 : values_left(cr), mc_left = values_left(mc);
    for (TokenFile* f : {&cr, &mc, &design, &xtx, &xtx_inv, &chol})
        close_in(*f);
    warn_values_left(kProgram, size.filename, static_cast<long>(nr) * nq * dr, cr_left);
    warn_values_left(kProgram, kMultipleChoiceFile, static_cast<long>(nr) * (size.nmc + 1L), mc_left);
    finish_mixed_data(size, d, storage);
    return d;
}

void place_design(Storage& storage, MixedData& d, int dr, int dc, const std::vector<double>& design,
                  const std::vector<double>& xtx_inv, const std::vector<double>& xtx_inv_chol) {
    fill_matrix(storage, d.design, dr, dc, design);
    d.design_t.Mat2(storage, dc, dr);
    for (int r = 0; r < dr; ++r)
        for (int c = 0; c < dc; ++c)
            d.design_t.elem[c * dr + r] = d.design.elem[r * dc + c];
    fill_matrix(storage, d.xtx_inv, dc, dc, xtx_inv);
    d.proj.Mat2(storage, dc, dr);
    compute_proj(d.xtx_inv, d.design_t, d.proj);
    d.df = dr - dc;
    fill_matrix(storage, d.xtx_inv_chol, dc, dc, xtx_inv_chol);
}

// Forms X'X afresh from the design, multiplies it by the inverse as read, and compares the factor
// times its transpose with that same inverse. For a design of one column of four ones, X'X is 4;
// an inverse of 0.25 and a factor of 0.5 give zero for both errors. An inverse of 0.2 instead
// gives |4 * 0.2 - 1| = 0.2 and |0.25 - 0.2| / 0.2 = 0.25.
DesignFit design_fit(const MixedData& data) {
    const int dr = data.design.nrow, dc = data.design.ncol;
    const double* x = data.design.elem;
    const double* inv = data.xtx_inv.elem;
    const double* c = data.xtx_inv_chol.elem;
    std::vector<double> xtx(static_cast<std::size_t>(dc) * dc, 0.0);
    for (int i = 0; i < dc; ++i)
        for (int j = 0; j < dc; ++j)
            for (int r = 0; r < dr; ++r)
                xtx[i * dc + j] += x[r * dc + i] * x[r * dc + j];
    // The largest absolute entry of the inverse, used to make the factor's deviation independent
    // of the design's units. If it is 0, the division below uses 1 instead.
    double scale = 0.0;
    for (int i = 0; i < dc * dc; ++i)
        scale = std::fmax(scale, std::fabs(inv[i]));
    DesignFit fit;
    for (int i = 0; i < dc; ++i)
        for (int j = 0; j < dc; ++j) {
            double prod = 0.0, cct = 0.0;
            for (int k = 0; k < dc; ++k) {
                prod += xtx[i * dc + k] * inv[k * dc + j];
                cct += c[i * dc + k] * c[j * dc + k];
            }
            // A comparison that is false for NaN, so that a NaN counts as a misfit.
            const double e_inv = std::fabs(prod - (i == j ? 1.0 : 0.0));
            const double e_fac = std::fabs(cct - inv[i * dc + j]) / (scale > 0.0 ? scale : 1.0);
            fit.inverse_error = !(e_inv <= fit.inverse_error) ? e_inv : fit.inverse_error;
            fit.factor_error = !(e_fac <= fit.factor_error) ? e_fac : fit.factor_error;
        }
    return fit;
}

void warn_if_design_inconsistent(const MixedData& data) {
    // Files written with six significant digits still agree to about 1e-5;
    // a file from another design misses by far more than 1e-3.
    const double tolerance = 1e-3;
    const DesignFit fit = design_fit(data);
    if (!(fit.inverse_error <= tolerance))
        std::fprintf(stderr,
                     "%s: warning: %s is not the inverse of X'X for the design in %s "
                     "(largest deviation of the product from the identity: %g)\n",
                     kProgram, kXtxInvFile, kDesignFile, fit.inverse_error);
    if (!(fit.factor_error <= tolerance))
        std::fprintf(stderr,
                     "%s: warning: %s times its transpose is not %s "
                     "(largest deviation relative to its largest entry: %g)\n",
                     kProgram, kXtxInvCholFile, kXtxInvFile, fit.factor_error);
}

}  // namespace mixed
