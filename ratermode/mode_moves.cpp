/*
 * Random-walk Metropolis moves for one rating mode's shift and spread. Each move draws a
 * candidate, builds the raters' candidate kernels for that mode, adds the log-likelihood change
 * over the mode's ratings to the prior terms, and writes the parameter and kernels back only on
 * acceptance, so a rejected move leaves both as they were.
 */
#include "mode_moves.hpp"

#include "candidate_kernels.hpp"
#include "metropolis.hpp"
#include "proposal.hpp"
#include "random.hpp"
#include "tuning.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// Log-likelihood difference of the ratings in mode m between the candidate
// kernels and the current ones, item by item, rater by rater.
double mode_delta(int m, KernelPieces& kp, const RatedScores& scores, LogKernelTables& tables) {
    const RunSize& size = scores.size;
    // Tables are looked up by rater alone, so entries left from another mode or an earlier
    // candidate would be taken for this one's.
    clear_log_tables(tables);  // tabled per rater, for its kernel of mode m
    double dl = 0.0;
    for (int q = 0; q < size.nquest; ++q) {
        for (int k = 0; k < size.nrater; ++k) {
            // Pairs scored in another mode keep their kernels, so their terms cancel in the ratio.
            if (scores.data.mode_of(q, k) != m)
                continue;
            dl = add_rating_loglik_diff(dl, scores_of(scores, k, q), size.ncat[q], k, kp.cand_at(k, m),
                                        kp.trans_at(k, m), tables);
        }
    }
    return dl;
}

}  // namespace

bool update_mode_shift(int m, KernelPieces kp, const RatedScores& scores, double scale, LogKernelTables& tables) {
    double r = 0.0;
    const double z = rnorm();
    const double c = kp.mode_shift[m] + scale * z;
    build_mode_candidates(m, {c, kp.mode_spread[m]}, kp);
    r = r + mode_delta(m, kp, scores, tables);
    // The prior ratio needs the old shift, so the state is overwritten only after the decision.
    r = add_normal_prior(r, kp.mode_shift[m], c, kTuning.mode_prior_var);
    if (!metropolis_accept(r))
        return false;
    kp.mode_shift[m] = c;
    take_mode_candidates(m, kp);
    return true;
}

bool update_mode_spread(int m, KernelPieces kp, const RatedScores& scores, double scale, LogKernelTables& tables) {
    double r = 0.0;
    const double z = rnorm();
    const double c = log_normal_candidate(kp.mode_spread[m], scale, z);
    build_mode_candidates(m, {kp.mode_shift[m], c}, kp);
    r = r + mode_delta(m, kp, scores, tables);
    r = add_log_normal_prior(r, kp.mode_spread[m], c, kTuning.mode_prior_var);
    // A step on the log scale is not symmetric in the spread itself; this term corrects the
    // acceptance ratio for that.
    r = add_log_normal_hastings(r, kp.mode_spread[m], c, scale);
    if (!metropolis_accept(r))
        return false;
    kp.mode_spread[m] = c;
    take_mode_candidates(m, kp);
    return true;
}

}  // namespace ratermode
