/*
 * Sums the change in log probability of a rater's ratings when the candidate kernel replaces the
 * current one. make_log_kernel_tables sizes the storage; after clear_log_tables, the first
 * add_rating_loglik_diff for a kernel and category count fills both tables, and later calls only
 * look them up. Without a clear after a kernel changes, the old values would still be used.
 */
#include "rater_likelihood.hpp"

#include <cmath>

namespace hrm {

LogKernelTables make_log_kernel_tables(int k, const int* ncat, int nitems, int nkernels) {
    LogKernelTables t;
    t.k = k;
    t.slot_of.assign(static_cast<std::size_t>(k) + 1, -1);
    // Items with equal category counts share a slot: counts 3, 4, 3 get slots 0, 1, 0.
    for (int j = 0; j < nitems; ++j)
        if (t.slot_of[ncat[j]] < 0)
            t.slot_of[ncat[j]] = t.nslots++;
    const std::size_t blocks = static_cast<std::size_t>(nkernels) * t.nslots;
    t.cur.assign(blocks * k * k, 0.0);
    t.cand.assign(blocks * k * k, 0.0);
    t.filled.assign(blocks, 0);
    return t;
}

void clear_log_tables(LogKernelTables& t) {
    for (char& f : t.filled)
        f = 0;
}

namespace {

// table[i k + x] = log(T(i, x) / (T(i, 0) + ... + T(i, m-1))) for i, x < m:
// the running sum of the row's first m entries, as a cumulative sum gives it.
void fill_log_table(const Mat<double>& T, int m, int k, double* table) {
    for (int i = 0; i < m; ++i) {
        const double* row = T.elem + static_cast<long>(i) * T.ncol;
        double s = 0.0;
        for (int j = 0; j < m; ++j)
            s += row[j];
        double* out = table + static_cast<long>(i) * k;
        for (int x = 0; x < m; ++x)
            out[x] = std::log(row[x] / s);
    }
}

}  // namespace

double add_rating_loglik_diff(double sum, const RatingColumn& col, int ncat, int kernel, const Mat<double>& cand,
                              const Mat<double>& cur, LogKernelTables& t) {
    const int k = t.k;
    // Blocks run by kernel, then by slot: with nslots = 2, kernel 1 and slot 1 give block 3.
    const long block = static_cast<long>(kernel) * t.nslots + t.slot_of[ncat];
    double* t_cand = t.cand.data() + block * k * k;
    double* t_cur = t.cur.data() + block * k * k;
    if (!t.filled[block]) {
        fill_log_table(cand, ncat, k, t_cand);
        fill_log_table(cur, ncat, k, t_cur);
        t.filled[block] = 1;
    }
    // The cells hold lat * k + x already, so they must match this k and the current ideal ratings.
    // Each path adds its terms straight onto sum, not onto a subtotal, so that the same terms in
    // the same order round alike.
    if (col.cells != nullptr) {
        for (int i = 0; i < col.nrows; ++i)
            sum += t_cand[col.cells[i]] - t_cur[col.cells[i]];
        return sum;
    }
    if (col.rows != nullptr) {
        for (int i = 0; i < col.nrows; ++i) {
            const int e = col.rows[i];
            const int x = col.ratings[e * col.rating_stride];
            const long at = static_cast<long>(col.lat[e * col.lat_stride]) * k + x;
            sum += t_cand[at] - t_cur[at];
        }
        return sum;
    }
    for (int e = 0; e < col.n; ++e) {
        const int x = col.ratings[e * col.rating_stride];
        // A missing rating must be skipped before the look-up, since only columns below ncat are
        // filled.
        if (x >= ncat)
            continue;
        const long at = static_cast<long>(col.lat[e * col.lat_stride]) * k + x;
        sum += t_cand[at] - t_cur[at];
    }
    return sum;
}

}  // namespace hrm
