/*
 * Updates one rating mode's shift or spread by a random-walk Metropolis step. Both update
 * functions draw a normal variate, build candidate kernels for the mode, and let mode_delta
 * compare them with the current kernels on the scores given in that mode. On acceptance the
 * parameter and its kernels change together; a rejection leaves both as they were.
 */
#include "mode_moves.hpp"

#include "candidate_kernels.hpp"
#include "metropolis.hpp"
#include "proposal.hpp"
#include "random.hpp"
#include "rater_likelihood.hpp"
#include "rated_scores.hpp"
#include "tuning.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// Log-likelihood difference of the ratings in mode m between the candidate
// kernels and the current ones, item by item, rater by rater.
double mode_delta(int m, SamplerState& s, const RaterData& data, const RunSize& size) {
    // Entries left from an earlier call would stand for other kernels, as the candidates are
    // rebuilt for each move, so the tables must be emptied first.
    clear_log_tables(s.work.mode_tables);  // tabled per rater, for its kernel of mode m
    double dl = 0.0;
    for (int q = 0; q < size.nquest; ++q) {
        for (int k = 0; k < size.nrater; ++k) {
            if (data.mode_of(q, k) != m)
                continue;
            dl = add_rating_loglik_diff(dl, scores_of(s, data, k, q), size.ncat[q], k, s.cand_at(k, m),
                                        s.trans_at(k, m), s.work.mode_tables);
        }
    }
    return dl;
}

}  // namespace

bool update_mode_shift(int m, SamplerState& s, const RaterData& data, const RunSize& size) {
    Parameters& p = s.par;
    double r = 0.0;
    const double z = rnorm();
    const double c = p.mode_shift[m] + s.scales.shift[m] * z;
    build_mode_candidates(m, {c, p.mode_spread[m]}, s, size);
    r = r + mode_delta(m, s, data, size);
    r = add_normal_prior(r, p.mode_shift[m], c, kTuning.mode_prior_var);
    if (!metropolis_accept(r))
        return false;
    p.mode_shift[m] = c;
    take_mode_candidates(m, s, size);
    return true;
}

bool update_mode_spread(int m, SamplerState& s, const RaterData& data, const RunSize& size) {
    Parameters& p = s.par;
    double r = 0.0;
    const double z = rnorm();
    const double c = log_normal_candidate(p.mode_spread[m], s.scales.spread[m], z);
    build_mode_candidates(m, {p.mode_shift[m], c}, s, size);
    r = r + mode_delta(m, s, data, size);
    r = add_log_normal_prior(r, p.mode_spread[m], c, kTuning.mode_prior_var);
    // The walk is log-normal, so a step and its reverse are not equally likely and the ratio needs
    // this correction; the shift's additive walk is symmetric and needs none.
    r = add_log_normal_hastings(r, p.mode_spread[m], c, s.scales.spread[m]);
    if (!metropolis_accept(r))
        return false;
    p.mode_spread[m] = c;
    take_mode_candidates(m, s, size);
    return true;
}

}  // namespace ratermode
