// What the latent ideal-rating draws of one sweep read, laid out for them.
// Each answer lists the raters who scored it, in ascending rater order, as
// (table, score) pairs; each table is a rating kernel normalised row by row
// over one item's categories, T(c, x) / (T(c, 0) + ... + T(c, ncat-1)),
// filled once a sweep (the kernels do not change while the examinees are
// drawn). The draw then multiplies the very quotients it would otherwise
// form afresh for every answer, in the same order, so it keeps its bits and
// costs a few multiplications per scoring rater.
#pragma once

#include <vector>

#include "ratings.hpp"
#include "records.hpp"

namespace hrm {

struct ScoringTables {
    int maxncat = 0;
    // Answer a = e * nlatent + q: entries [first[a], first[a + 1]).
    std::vector<int> first;
    // Entry: where its column x of its table t starts in norm,
    // t * maxncat * maxncat + x (row c is maxncat further on per row).
    std::vector<long> at;
    // Table t: kernel kernel_of[t] over ncat_of[t] categories, a
    // maxncat x maxncat block of norm, row c at c * maxncat.
    std::vector<int> kernel_of, ncat_of;
    std::vector<double> norm;
    std::vector<int> table_at;  // kernel * (maxncat + 1) + ncat -> table, -1 when unused
};

ScoringTables make_scoring_tables(int maxncat, int nkernels);

// Adds a rating x of the current answer by the rater whose kernel for it is
// `kernel`; raters in ascending order. end_answer closes the answer.
void add_scoring(ScoringTables& t, int kernel, int ncat, int x);
void end_answer(ScoringTables& t);

// The tables of every answer of the ratings (an answer per examinee and
// rated item, in that order), a rating's kernel being ratings.kernel_of.
ScoringTables make_scoring_tables(const Ratings& ratings, int maxncat);

// Fills every table from kernels[kernel].
void fill_scoring_tables(ScoringTables& t, const Mat<double>* kernels);

}  // namespace hrm
