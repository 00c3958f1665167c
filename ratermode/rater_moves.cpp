/*
 * Metropolis moves for the shifts and the spreads of one rater group. Each move draws candidates
 * into s.work, builds candidate kernels from them and adds up the log-likelihood and prior changes
 * in r before one accept test. The parameters and their kernels are replaced together after
 * acceptance, so the current kernels keep matching phi and psi.
 */
#include "rater_moves.hpp"

#include <cmath>

#include "candidate_kernels.hpp"
#include "metropolis.hpp"
#include "proposal.hpp"
#include "random.hpp"
#include "rater_likelihood.hpp"
#include "rated_scores.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// Log-likelihood difference, candidate kernels against current ones, of every
// score the group's raters gave.
double group_delta(RaterGroup g, SamplerState& s, const RaterData& data, const RunSize& size) {
    double dl = 0.0;
    for (int k = g.first; k <= g.absorbing; ++k) {
        // The tables are told apart by mode, not by rater, so entries left from rater k would be
        // read as those of rater k + 1.
        clear_log_tables(s.work.rater_tables);  // tabled per mode, for this rater's kernels
        for (int q = 0; q < size.nquest; ++q) {
            const int m = data.mode_of(q, k);
            dl = add_rating_loglik_diff(dl, scores_of(s, data, k, q), size.ncat[q], m, s.cand_at(k, m),
                                        s.trans_at(k, m), s.work.rater_tables);
        }
    }
    return dl;
}

// The accepted kernels of the group's raters.
void take_candidates(RaterGroup g, SamplerState& s, int K) {
    for (int k = g.first; k <= g.absorbing; ++k)
        take_rater_candidates(k, s, K);
}

}  // namespace

bool update_phi_group(RaterGroup g, SamplerState& s, const RaterData& data, const RunSize& size) {
    const int K = size.maxncat;
    const int a = g.absorbing;
    Parameters& p = s.par;
    Work& w = s.work;
    double r = 0.0;
    w.cand_phi[a] = p.phi[a];
    // The absorbing rater gives back each free step, which keeps the group's sum. Scaled steps of
    // 0.02 and -0.005 change its shift by -0.015.
    for (int k = g.first; k < a; ++k) {
        const double z = rnorm();
        w.cand_phi[k] = p.phi[k] + s.scales.phi[k] * z;
        w.cand_phi[a] = w.cand_phi[a] - s.scales.phi[k] * z;
        build_rater_candidates(k, w.cand_phi[k], p.psi[k], s, K);
    }
    // The absorbing candidate is final only after the loop, and group_delta needs its kernels too.
    build_rater_candidates(a, w.cand_phi[a], p.psi[a], s, K);
    r = r + group_delta(g, s, data, size);
    // The absorbing rater has no prior term: its shift follows from the others and the fixed sum.
    for (int k = g.first; k < a; ++k)
        r = add_normal_prior(r, p.phi[k], w.cand_phi[k], kTuning.raters.prior_var);
    if (!metropolis_accept(r))
        return false;
    for (int k = g.first; k <= a; ++k)
        p.phi[k] = w.cand_phi[k];
    take_candidates(g, s, K);
    return true;
}

bool update_psi_group(RaterGroup g, SamplerState& s, const RaterData& data, const RunSize& size) {
    const int K = size.maxncat;
    const int a = g.absorbing;
    Parameters& p = s.par;
    Work& w = s.work;
    double r = 0.0;
    w.cand_psi[a] = p.psi[a];
    // Here the step is a factor: a scaled step of 0.1 divides the absorbing spread by exp(0.1),
    // about 1.105, so the product is kept and the spread stays positive.
    for (int k = g.first; k < a; ++k) {
        const double z = rnorm();
        w.cand_psi[k] = log_normal_candidate(p.psi[k], s.scales.psi[k], z);
        w.cand_psi[a] = w.cand_psi[a] / std::exp(s.scales.psi[k] * z);
        build_rater_candidates(k, p.phi[k], w.cand_psi[k], s, K);
    }
    build_rater_candidates(a, p.phi[a], w.cand_psi[a], s, K);
    r = r + group_delta(g, s, data, size);
    for (int k = g.first; k < a; ++k) {
        r = add_log_normal_prior(r, p.psi[k], w.cand_psi[k], kTuning.raters.prior_var);
        // The spread of the Hastings densities cancels in exact arithmetic;
        // its value still shapes the rounding, so it is kept as it was.
        r = add_log_normal_hastings(r, p.psi[k], w.cand_psi[k], kTuning.psi_hastings_sd);
    }
    // A refusal leaves p.psi and the current kernels untouched; the next move overwrites the
    // candidates.
    if (!metropolis_accept(r))
        return false;
    for (int k = g.first; k <= a; ++k)
        p.psi[k] = w.cand_psi[k];
    take_candidates(g, s, K);
    return true;
}

}  // namespace ratermode
