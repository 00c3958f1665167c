#include "mode_moves.hpp"

#include <cmath>

#include "metropolis.hpp"
#include "pcm.hpp"
#include "random.hpp"
#include "rating_kernel.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// Log-likelihood difference of the ratings in mode m between a candidate
// shift and spread factor and the current kernels.
double mode_delta(int m, double shift, double spread, SamplerState& s, const RaterData& data, const RunSize& size) {
    const int nq = size.nquest;
    const int nr = size.nrater;
    double dl = 0.0;
    for (int q = 0; q < nq; ++q) {
        const int ncat = size.ncat[q];
        for (int k = 0; k < nr; ++k) {
            if (data.mode_by_item[q * nr + k] != m)
                continue;
            calc_trans(size.maxncat, s.phi[k], s.psi[k], shift, spread, s.mode_cand);
            const Mat<double>& cur = s.trans_at(k, m);
            const Mat<int>& scores = s.rater_ratings[k];
            for (int i = 0; i < size.nresp; ++i) {
                const int x = scores.elem[i * nq + q];
                if (x >= ncat)
                    continue;
                const int lat = s.latmat.elem[i * nq + q];
                const double p_new = rating_prob(s.mode_cand, lat, x, ncat, s.cum_new.data());
                const double p_cur = rating_prob(cur, lat, x, ncat, s.cum_cur.data());
                dl += std::log(p_new) - std::log(p_cur);
            }
        }
    }
    return dl;
}

void rebuild_mode(int m, SamplerState& s, const RunSize& size) {
    for (int k = 0; k < size.nrater; ++k)
        calc_trans(size.maxncat, s.phi[k], s.psi[k], s.mode_shift[m], s.mode_spread[m], s.trans_at(k, m));
}

}  // namespace

void update_mode_shift(int m, SamplerState& s, const RaterData& data, const RunSize& size) {
    double r = 0.0;
    const double z = rnorm();
    const double c = s.mode_shift[m] + s.scale_shift[m] * z;
    r = r + mode_delta(m, c, s.mode_spread[m], s, data, size);
    r = r + 0.5 * (s.mode_shift[m] * s.mode_shift[m]) / 9.0 - 0.5 * (c * c) / 9.0;
    if (metropolis_accept(r)) {
        s.mode_shift[m] = c;
        rebuild_mode(m, s, size);
    }
}

void update_mode_spread(int m, SamplerState& s, const RaterData& data, const RunSize& size) {
    double r = 0.0;
    const double z = rnorm();
    const double c = s.mode_spread[m] * std::exp(s.scale_spread[m] * z);
    r = r + mode_delta(m, s.mode_shift[m], c, s, data, size);
    const double lp = std::log(s.mode_spread[m]);
    const double lc = std::log(c);
    r = r + 0.5 * (lp * lp) / 9.0 - 0.5 * (lc * lc) / 9.0 - lc + lp;
    r = r + std::log(lognorm_dens(s.mode_spread[m], lc, s.scale_spread[m])) -
        std::log(lognorm_dens(c, lp, s.scale_spread[m]));
    if (metropolis_accept(r)) {
        s.mode_spread[m] = c;
        rebuild_mode(m, s, size);
    }
}

}  // namespace ratermode
