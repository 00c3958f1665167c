#include "rater_moves.hpp"

#include <cmath>

#include "metropolis.hpp"
#include "proposal.hpp"
#include "random.hpp"
#include "rater_likelihood.hpp"
#include "rating_kernel.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// The scores rater k gave on item q, beside the examinees' ideal ratings.
RatingColumn scores_of(const SamplerState& s, int k, int q) {
    const Mat<int>& scores = s.rater_ratings[k];
    return with_rows({scores.elem + q, scores.ncol, s.latmat.elem + q, s.latmat.ncol, scores.nrow}, s.rated_rows[k], q);
}

// Log-likelihood difference, candidate kernels against current ones, of every
// score the group's raters gave.
double group_delta(RaterGroup g, SamplerState& s, const RaterData& data, const RunSize& size) {
    const int nq = size.nquest;
    double dl = 0.0;
    for (int k = g.first; k <= g.absorbing; ++k) {
        clear_log_tables(s.rater_tables);  // tabled per mode, for this rater's kernels
        for (int q = 0; q < nq; ++q) {
            const int m = data.mode_by_rater[k * nq + q];
            dl = add_rating_loglik_diff(dl, scores_of(s, k, q), size.ncat[q], m, s.cand_at(k, m), s.trans_at(k, m),
                                        s.rater_tables);
        }
    }
    return dl;
}

// Candidate kernels of rater k in every mode, mode 0 included.
void build_candidates(int k, double phi, double psi, SamplerState& s, int K) {
    for (int m = 0; m < s.nmode; ++m)
        calc_trans(K, phi, psi, {s.mode_shift[m], s.mode_spread[m]}, s.cand_at(k, m));
}

// The accepted kernels of modes 1..nmode; mode 0's stay as set up.
void take_candidates(RaterGroup g, SamplerState& s, int K) {
    for (int k = g.first; k <= g.absorbing; ++k)
        for (int m = 1; m < s.nmode; ++m)
            copy_kernel(K, s.cand_at(k, m), s.trans_at(k, m));
}

}  // namespace

void update_phi_group(RaterGroup g, SamplerState& s, const RaterData& data, const RunSize& size) {
    const int K = size.maxncat;
    const int a = g.absorbing;
    double r = 0.0;
    s.cand_phi[a] = s.phi[a];
    for (int k = g.first; k < a; ++k) {
        const double z = rnorm();
        s.cand_phi[k] = s.phi[k] + s.scale_phi[k] * z;
        s.cand_phi[a] = s.cand_phi[a] - s.scale_phi[k] * z;
        build_candidates(k, s.cand_phi[k], s.psi[k], s, K);
    }
    build_candidates(a, s.cand_phi[a], s.psi[a], s, K);
    r = r + group_delta(g, s, data, size);
    for (int k = g.first; k < a; ++k)
        r = add_normal_prior(r, s.phi[k], s.cand_phi[k], 10.0);
    if (metropolis_accept(r)) {
        for (int k = g.first; k <= a; ++k)
            s.phi[k] = s.cand_phi[k];
        take_candidates(g, s, K);
    }
}

void update_psi_group(RaterGroup g, SamplerState& s, const RaterData& data, const RunSize& size) {
    const int K = size.maxncat;
    const int a = g.absorbing;
    double r = 0.0;
    s.cand_psi[a] = s.psi[a];
    for (int k = g.first; k < a; ++k) {
        const double z = rnorm();
        s.cand_psi[k] = log_normal_candidate(s.psi[k], s.scale_psi[k], z);
        s.cand_psi[a] = s.cand_psi[a] / std::exp(s.scale_psi[k] * z);
        build_candidates(k, s.phi[k], s.cand_psi[k], s, K);
    }
    build_candidates(a, s.phi[a], s.cand_psi[a], s, K);
    r = r + group_delta(g, s, data, size);
    for (int k = g.first; k < a; ++k) {
        r = add_log_normal_prior(r, s.psi[k], s.cand_psi[k], 10.0);
        // The spread of the Hastings densities cancels in exact arithmetic;
        // 0.1 is the value these terms have always been computed with.
        r = add_log_normal_hastings(r, s.psi[k], s.cand_psi[k], 0.1);
    }
    if (metropolis_accept(r)) {
        for (int k = g.first; k <= a; ++k)
            s.psi[k] = s.cand_psi[k];
        take_candidates(g, s, K);
    }
}

}  // namespace ratermode
