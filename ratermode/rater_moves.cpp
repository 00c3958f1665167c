#include "rater_moves.hpp"

#include <cmath>

#include "metropolis.hpp"
#include "pcm.hpp"
#include "random.hpp"
#include "rating_kernel.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// Log-likelihood difference, candidate kernels against current ones, of every
// score the group's raters gave.
double group_delta(RaterGroup g, SamplerState& s, const RaterData& data, const RunSize& size) {
    const int nq = size.nquest;
    double dl = 0.0;
    for (int k = g.first; k <= g.absorbing; ++k) {
        const Mat<int>& scores = s.rater_ratings[k];
        for (int q = 0; q < nq; ++q) {
            const int m = data.mode_by_rater[k * nq + q];
            const Mat<double>& cur = s.trans_at(k, m);
            const Mat<double>& cand = s.cand_at(k, m);
            const int ncat = size.ncat[q];
            for (int i = 0; i < size.nresp; ++i) {
                const int x = scores.elem[i * nq + q];
                if (x >= ncat)
                    continue;
                const int lat = s.latmat.elem[i * nq + q];
                const double p_new = rating_prob(cand, lat, x, ncat, s.cum_new.data());
                const double p_cur = rating_prob(cur, lat, x, ncat, s.cum_cur.data());
                dl += std::log(p_new) - std::log(p_cur);
            }
        }
    }
    return dl;
}

// Candidate kernels of rater k in every mode, mode 0 included.
void build_candidates(int k, double phi, double psi, SamplerState& s, int K) {
    for (int m = 0; m < s.nmode; ++m)
        calc_trans(K, phi, psi, s.mode_shift[m], s.mode_spread[m], s.cand_at(k, m));
}

// The accepted kernels of modes 1..nmode; mode 0's stay as set up.
void take_candidates(RaterGroup g, SamplerState& s, int K) {
    for (int k = g.first; k <= g.absorbing; ++k)
        for (int m = 1; m < s.nmode; ++m) {
            const Mat<double>& from = s.cand_at(k, m);
            Mat<double>& to = s.trans_at(k, m);
            for (int e = 0; e < K * K; ++e)
                to.elem[e] = from.elem[e];
        }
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
        r = r + 0.5 * (s.phi[k] * s.phi[k]) / 10.0 - 0.5 * (s.cand_phi[k] * s.cand_phi[k]) / 10.0;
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
        s.cand_psi[k] = s.psi[k] * std::exp(s.scale_psi[k] * z);
        s.cand_psi[a] = s.cand_psi[a] / std::exp(s.scale_psi[k] * z);
        build_candidates(k, s.phi[k], s.cand_psi[k], s, K);
    }
    build_candidates(a, s.phi[a], s.cand_psi[a], s, K);
    r = r + group_delta(g, s, data, size);
    for (int k = g.first; k < a; ++k) {
        const double lp = std::log(s.psi[k]);
        const double lc = std::log(s.cand_psi[k]);
        r = r + 0.5 * (lp * lp) / 10.0 - 0.5 * (lc * lc) / 10.0 - lc + lp;
        // The spread of the Hastings densities cancels in exact arithmetic;
        // 0.1 is the value these terms have always been computed with.
        r = r + std::log(lognorm_dens(s.psi[k], lc, 0.1)) - std::log(lognorm_dens(s.cand_psi[k], lp, 0.1));
    }
    if (metropolis_accept(r)) {
        for (int k = g.first; k <= a; ++k)
            s.psi[k] = s.cand_psi[k];
        take_candidates(g, s, K);
    }
}

}  // namespace ratermode
