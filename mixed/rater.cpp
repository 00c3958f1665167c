/*
 * Updates one rater's shift and then spread by Metropolis steps, given the current ideal ratings.
 * make_rater_work sizes the buffers for a set of items; update_rater builds each candidate kernel
 * in scratch, has rater_loglik_diff compare it with the current one, and copies it into trans on
 * acceptance. Items with equal category counts share a log table, since the normalised kernel
 * depends on the item only through that count.
 */
#include "rater.hpp"

#include <cmath>

#include "kernel.hpp"
#include "metropolis.hpp"
#include "pcm.hpp"
#include "random.hpp"

namespace mixed {

using namespace hrm;

RaterWork make_rater_work(Storage& storage, const Quest* items, int nquest) {
    RaterWork w;
    int k = 0;
    for (int j = 0; j < nquest; ++j)
        if (items[j].ncat > k)
            k = items[j].ncat;
    w.k = k;
    w.scratch.Mat2(storage, k, k);
    // Indexed by category count, so it needs k + 1 entries. Counts 4, 3, 4 give k = 4, slot 0 for
    // count 4, slot 1 for count 3, and 2 * 4 * 4 = 32 table entries.
    w.slot_of.assign(static_cast<std::size_t>(k) + 1, -1);
    int slots = 0;
    for (int j = 0; j < nquest; ++j)
        if (w.slot_of[items[j].ncat] < 0)
            w.slot_of[items[j].ncat] = slots++;
    const std::size_t n = static_cast<std::size_t>(slots) * k * k;
    w.log_cur.assign(n, 0.0);
    w.log_new.assign(n, 0.0);
    w.filled.assign(static_cast<std::size_t>(slots), 0);
    return w;
}

namespace {

// table[i k + x] = log(trans(i, x) / (trans(i, 0) + ... + trans(i, m-1)))
// for i, x < m.
void fill_log_table(const Mat<double>& trans, int m, int k, double* table) {
    // Only m columns enter the sum, but rows stay k apart: with m = 3 and k = 4, entry (2, 1) is
    // at 2 * 4 + 1 = 9.
    for (int i = 0; i < m; ++i) {
        const double* row = trans.elem + static_cast<long>(i) * trans.ncol;
        double s = 0.0;  // the m-th running sum of the row
        for (int j = 0; j < m; ++j)
            s += row[j];
        double* out = table + static_cast<long>(i) * k;
        for (int x = 0; x < m; ++x)
            out[x] = std::log(row[x] / s);
    }
}

void copy_kernel(const Mat<double>& from, int k, Mat<double>& to) {
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            to.elem[static_cast<long>(i) * to.ncol + j] = from.elem[static_cast<long>(i) * from.ncol + j];
}

}  // namespace

double rater_loglik_diff(const Quest* items, int nresp, int nquest, Mat<int> ratings, Mat<int> latmat,
                         const Mat<double>& proposed, const Mat<double>& current, RaterWork& work) {
    const int k = work.k;
    // The tables belong to the two kernels of this call, so those left from an earlier candidate
    // must not be reused.
    for (char& f : work.filled)
        f = 0;
    double a = 0.0;
    for (int j = 0; j < nquest; ++j) {
        const int m = items[j].ncat;
        const int slot = work.slot_of[m];
        double* t_new = work.log_new.data() + static_cast<long>(slot) * k * k;
        double* t_cur = work.log_cur.data() + static_cast<long>(slot) * k * k;
        if (!work.filled[slot]) {
            fill_log_table(proposed, m, k, t_new);
            fill_log_table(current, m, k, t_cur);
            work.filled[slot] = 1;
        }
        for (int i = 0; i < nresp; ++i) {
            const int x = ratings.elem[static_cast<long>(i) * ratings.ncol + j];
            if (x >= m)
                continue;
            // The ideal rating must lie in 0..m-1, as only those rows of the table are filled.
            const int lat = latmat.elem[static_cast<long>(i) * latmat.ncol + j];
            const long at = static_cast<long>(lat) * k + x;
            a += t_new[at] - t_cur[at];
        }
    }
    return a;
}

void update_rater(const Quest* items, int nresp, int nquest, Mat<int> ratings, Mat<int> latmat, double& phi,
                  double& psi, Mat<double>& trans, double s_phi, double s_psi, RaterWork& work) {
    const int k = work.k;  // the largest category count, found when the work was made
    Mat<double>& scratch = work.scratch;

    // Shift.
    double a = 0.0;
    const double phi_new = rnorm() * s_phi + phi;
    calc_trans(k, phi_new, psi, scratch);
    a += rater_loglik_diff(items, nresp, nquest, ratings, latmat, scratch, trans, work);
    // Log ratio of a normal prior with mean 0 and variance 10: moving phi from 1 to 2 adds 0.05 -
    // 0.2 = -0.15.
    a += 0.5 * std::pow(phi, 2.0) / 10 - 0.5 * std::pow(phi_new, 2.0) / 10;
    if (metropolis_accept(a)) {
        // phi and trans change together, because the spread move compares its candidate against
        // trans.
        phi = phi_new;
        copy_kernel(scratch, k, trans);
    }

    // Spread.
    a = 0.0;
    // Stepping on the log scale keeps psi positive, which the division in calc_trans and the
    // logarithms below need.
    const double psi_new = psi * std::exp(s_psi * rnorm());
    calc_trans(k, phi, psi_new, scratch);
    a += rater_loglik_diff(items, nresp, nquest, ratings, latmat, scratch, trans, work);
    const double lp = std::log(psi);
    const double lp_new = std::log(psi_new);
    // The prior is normal on log psi; the last two terms turn it into a density of psi itself.
    a += 0.5 * std::pow(lp, 2.0) / 10 - 0.5 * std::pow(lp_new, 2.0) / 10 - lp_new + lp;
    // The step is symmetric in log psi but not in psi, so the densities of the step back and the
    // step forward enter as a correction.
    a += std::log(lognorm_dens(psi, lp_new, s_psi)) - std::log(lognorm_dens(psi_new, lp, s_psi));
    if (metropolis_accept(a)) {
        psi = psi_new;
        copy_kernel(scratch, k, trans);
    }
}

}  // namespace mixed
