/*
 * Shared pieces of the fast-mixing sweeps: a prior term for shift or spread moves, and
 * accept-and-adapt steps that pass each outcome to adapt_scale as a rate of 1 or 0.
 */
#include "fast_steps.hpp"

#include <cmath>

#include "metropolis.hpp"
#include "proposal.hpp"

namespace hrm {

double shift_spread_prior(double ratio, bool spread, double cur, double cand, double var) {
    if (!spread)
        return add_normal_prior(ratio, cur, cand, var);
    // A spread has its normal prior on the logarithm, so cur and cand must be above 0. With var 1,
    // going from 1 to e lowers the ratio by 0.5.
    const double lp = std::log(cur), lc = std::log(cand);
    return ratio + (0.5 * lp * lp / var - 0.5 * lc * lc / var);
}

bool accept_adapted(double ratio, double& scale, int it, const AdaptPlan& plan) {
    const bool ok = metropolis_accept(ratio);
    adapt_scale(scale, ok ? 1.0 : 0.0, it, plan);
    return ok;
}

void collapsed_proficiencies(const Quest* items, std::vector<double>& theta, double mean, double var, Answers& a,
                             double* scales, int moves, int it, const AdaptPlan& plan, MoveScratch& w) {
    for (std::size_t r = 0; r < theta.size(); ++r)
        for (int move = 0; move < moves; ++move) {
            const bool ok = collapsed_theta(items, static_cast<int>(r), theta[r], mean, var, a, scales[r], w);
            adapt_scale(scales[r], ok ? 1.0 : 0.0, it, plan);
        }
}

}  // namespace hrm
