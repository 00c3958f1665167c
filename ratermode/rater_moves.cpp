/*
 * Proposes new shifts or new spreads for a whole rater group and accepts or rejects them together.
 * A move puts candidate values in the RaterWork scratch, builds candidate kernels from them, sums
 * the likelihood change over the group's scores and adds the prior terms. The stored values and
 * current kernels are replaced after acceptance, so a rejection has nothing to undo and the next
 * move simply overwrites the candidates.
 */
#include "rater_moves.hpp"

#include <cmath>

#include "candidate_kernels.hpp"
#include "metropolis.hpp"
#include "proposal.hpp"
#include "random.hpp"
#include "rater_likelihood.hpp"
#include "tuning.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// Log-likelihood difference, candidate kernels against current ones, of every
// score the group's raters gave.
double group_delta(RaterGroup g, KernelPieces& kp, const RatedScores& scores, LogKernelTables& tables) {
    const RunSize& size = scores.size;
    double dl = 0.0;
    for (int k = g.first; k <= g.absorbing; ++k) {
        // One clearing serves all items of the rater, because items scored in the same mode share
        // one pair of kernels.
        clear_log_tables(tables);  // tabled per mode, for this rater's kernels
        for (int q = 0; q < size.nquest; ++q) {
            const int m = scores.data.mode_of(q, k);
            dl = add_rating_loglik_diff(dl, scores_of(scores, k, q), size.ncat[q], m, kp.cand_at(k, m),
                                        kp.trans_at(k, m), tables);
        }
    }
    return dl;
}

// The accepted kernels of the group's raters.
void take_candidates(RaterGroup g, KernelPieces& kp) {
    for (int k = g.first; k <= g.absorbing; ++k)
        take_rater_candidates(k, kp);
}

}  // namespace

bool update_phi_group(RaterGroup g, KernelPieces kp, const RatedScores& scores, const std::vector<double>& scales,
                      RaterWork& w) {
    const int a = g.absorbing;
    double r = 0.0;
    // The absorber starts at its current shift and gives back each free rater's step. Shifts 0.2,
    // 0.1, -0.3 with steps 0.01 and -0.03 become 0.21, 0.07, -0.28, and the sum stays 0.
    w.cand_phi[a] = kp.phi[a];
    for (int k = g.first; k < a; ++k) {
        const double z = rnorm();
        w.cand_phi[k] = kp.phi[k] + scales[k] * z;
        w.cand_phi[a] = w.cand_phi[a] - scales[k] * z;
        build_rater_candidates(k, w.cand_phi[k], kp.psi[k], kp);
    }
    // The absorber's kernels wait until the loop has ended, when its candidate has taken in the
    // last step.
    build_rater_candidates(a, w.cand_phi[a], kp.psi[a], kp);
    r = r + group_delta(g, kp, scores, w.tables);
    for (int k = g.first; k < a; ++k)
        r = add_normal_prior(r, kp.phi[k], w.cand_phi[k], kTuning.raters.prior_var);
    if (!metropolis_accept(r))
        return false;
    for (int k = g.first; k <= a; ++k)
        kp.phi[k] = w.cand_phi[k];
    // Kernels and values must change together, since later moves measure their candidates against
    // these kernels.
    take_candidates(g, kp);
    return true;
}

bool update_psi_group(RaterGroup g, KernelPieces kp, const RatedScores& scores, const std::vector<double>& scales,
                      RaterWork& w) {
    const int a = g.absorbing;
    double r = 0.0;
    // With scales[k] * z = 0.1, a free spread of 1 goes to about 1.105 and the absorber from 1 to
    // about 0.905, which leaves the product at 1.
    w.cand_psi[a] = kp.psi[a];
    for (int k = g.first; k < a; ++k) {
        const double z = rnorm();
        w.cand_psi[k] = log_normal_candidate(kp.psi[k], scales[k], z);
        w.cand_psi[a] = w.cand_psi[a] / std::exp(scales[k] * z);
        build_rater_candidates(k, kp.phi[k], w.cand_psi[k], kp);
    }
    build_rater_candidates(a, kp.phi[a], w.cand_psi[a], kp);
    r = r + group_delta(g, kp, scores, w.tables);
    for (int k = g.first; k < a; ++k) {
        r = add_log_normal_prior(r, kp.psi[k], w.cand_psi[k], kTuning.raters.prior_var);
        // The spread of the Hastings densities cancels in exact arithmetic,
        // but its value shapes the rounding of the ratio.
        r = add_log_normal_hastings(r, kp.psi[k], w.cand_psi[k], kTuning.psi_hastings_sd);
    }
    if (!metropolis_accept(r))
        return false;
    for (int k = g.first; k <= a; ++k)
        kp.psi[k] = w.cand_psi[k];
    take_candidates(g, kp);
    return true;
}

}  // namespace ratermode
