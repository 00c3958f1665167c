/*
 * Updates one rater's shift and then its spread, each by a Metropolis-Hastings step. A candidate's
 * kernel is built in scratch and compared with the rater's current kernel over its ratings, and
 * prior terms complete the log ratio. The work storage is made once from the items and overwritten
 * by every call, so two raters cannot be updated through the same one at once.
 */
#include "rater_moves.hpp"

#include <cmath>
#include <vector>

#include "metropolis.hpp"
#include "proposal.hpp"
#include "random.hpp"
#include "rating_kernel.hpp"
#include "tuning.hpp"

namespace mixed {

using namespace hrm;

RaterWork make_rater_work(Storage& storage, const Quest* items, int nquest) {
    RaterWork w;
    int k = 0;
    std::vector<int> ncat(static_cast<std::size_t>(nquest));
    for (int j = 0; j < nquest; ++j) {
        ncat[j] = items[j].ncat;
        if (items[j].ncat > k)
            k = items[j].ncat;
    }
    w.scratch.Mat2(storage, k, k);
    w.tables = make_log_kernel_tables(k, ncat.data(), nquest, 1);
    return w;
}

double rater_loglik_diff(const RaterScores& s, const Mat<double>& proposed, const Mat<double>& current,
                         RaterWork& work) {
    // The tables serve one kernel pair, and every call brings a new proposal, so nothing may carry
    // over.
    clear_log_tables(work.tables);
    double a = 0.0;
    for (int j = 0; j < s.nquest; ++j) {
        // Column j of row-major matrices: start at element j and step by each matrix's own column
        // count, since latmat may hold more items than ratings.
        RatingColumn col{s.ratings.elem + j, s.ratings.ncol, s.latmat.elem + j, s.latmat.ncol, s.nresp};
        if (s.rows != nullptr) {
            col = with_rows(col, *s.rows, j);
            if (s.cells != nullptr)
                col.cells = s.cells + s.rows->first[j];
        }
        a = add_rating_loglik_diff(a, col, s.items[j].ncat, 0, proposed, current, work.tables);
    }
    return a;
}

RaterAccepts update_rater(RaterPieces rater, const RaterScores& scores, double s_phi, double s_psi, RaterWork& work) {
    double& phi = rater.phi;
    double& psi = rater.psi;
    Mat<double>& trans = rater.trans;
    RaterAccepts accepted{false, false};
    const int k = work.tables.k;  // the largest category count, found when the work was made
    Mat<double>& scratch = work.scratch;

    // Shift.
    double a = 0.0;
    const double phi_new = rnorm() * s_phi + phi;
    calc_trans(k, phi_new, psi, kNoMode, scratch);
    a += rater_loglik_diff(scores, scratch, trans, work);
    a += add_normal_prior(0.0, phi, phi_new, kTuning.raters.prior_var);
    if (metropolis_accept(a)) {
        accepted.phi = true;
        phi = phi_new;
        // The spread move below takes trans as the kernel of the current phi, so both must change
        // together.
        copy_kernel(k, scratch, trans);
    }

    // Spread.
    a = 0.0;
    const double psi_new = log_normal_candidate(psi, s_psi, rnorm());
    calc_trans(k, phi, psi_new, kNoMode, scratch);
    a += rater_loglik_diff(scores, scratch, trans, work);
    a += add_log_normal_prior(0.0, psi, psi_new, kTuning.raters.prior_var);
    // The walk is symmetric in log psi, not in psi, so the ratio needs this proposal term.
    a += add_log_normal_hastings(0.0, psi, psi_new, s_psi);
    if (metropolis_accept(a)) {
        accepted.psi = true;
        psi = psi_new;
        copy_kernel(k, scratch, trans);
    }
    return accepted;
}

}  // namespace mixed
