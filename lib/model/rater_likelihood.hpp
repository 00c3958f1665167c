// The log-likelihood difference of a rater's ratings between a candidate
// kernel and the current one, the sum every rater and mode move is judged
// on. Each kernel's log probabilities are tabled once per move for every
// category count in use, so a rating costs a table look-up.
#pragma once

#include <vector>

#include "records.hpp"

namespace hrm {

// Log kernel probabilities of up to nkernels (current, candidate) kernel
// pairs: for a kernel T and a category count m, entry (i, x) of its table is
// log(T(i, x) / (T(i, 0) + ... + T(i, m-1))) for i, x < m. A table is
// filled on first use after clear_log_tables.
struct LogKernelTables {
    int k = 0;                 // kernel size, the largest category count
    int nslots = 0;            // category counts in use
    std::vector<int> slot_of;  // category count -> its slot, -1 when no item has it
    std::vector<double> cur;   // [kernel][slot] blocks of k x k
    std::vector<double> cand;  // the same for the candidate kernels
    std::vector<char> filled;  // [kernel][slot]: the block holds this move's values
};

// Tables for the category counts ncat[0..nitems-1] (each at least 1 and at
// most k) and nkernels kernel pairs.
LogKernelTables make_log_kernel_tables(int k, const int* ncat, int nitems, int nkernels);

// Forgets every table: the kernels are about to change.
void clear_log_tables(LogKernelTables& t);

// One rater's ratings of one item: rating e is ratings[e * rating_stride],
// the examinee's current ideal rating lat[e * lat_stride], e = 0..n-1.
struct RatingColumn {
    const int* ratings;
    long rating_stride;
    const int* lat;
    long lat_stride;
    int n;
    // When set, the examinees with a rating below the item's ncat, in
    // ascending order (rows[0..nrows-1]); only these are visited: a missing
    // rating adds no term, so the sum has the same terms in the same order.
    const int* rows = nullptr;
    int nrows = 0;
    // With rows, when set: the table cell lat_e * k + x_e of each listed
    // rating, computed ahead (rating_cells.hpp); the same terms then.
    const int* cells = nullptr;
};

// One rater's rated examinees on each item, in ascending order: item q's
// are rows[first[q] .. first[q + 1]). Made once; the ratings never change.
struct RatedRows {
    std::vector<int> first;
    std::vector<int> rows;
};

// col with the rows of item q set.
inline RatingColumn with_rows(RatingColumn col, const RatedRows& r, int q) {
    col.rows = r.rows.data() + r.first[q];
    col.nrows = r.first[q + 1] - r.first[q];
    return col;
}

// sum plus, added one examinee at a time in examinee order, the differences
//   log Pcand(x_e | lat_e) - log Pcur(x_e | lat_e)
// over the ratings of the column below ncat (the others are missing), with
// the kernels of pair `kernel` normalised over the item's ncat columns.
double add_rating_loglik_diff(double sum, const RatingColumn& col, int ncat, int kernel, const Mat<double>& cand,
                              const Mat<double>& cur, LogKernelTables& t);

}  // namespace hrm
