/*
 * Makes Metropolis decisions and feeds each outcome, as 1 or 0, to the adaptation of that move's
 * scale. The proficiency walks draw their variates on the calling thread before the pool starts,
 * so the way examinees are split into blocks cannot change which variates a walk gets.
 */
#include "fast_steps.hpp"

#include <cmath>

#include "metropolis.hpp"
#include "proposal.hpp"
#include "random.hpp"

namespace hrm {

double shift_spread_prior(double ratio, bool spread, double cur, double cand, double var) {
    if (!spread)
        return add_normal_prior(ratio, cur, cand, var);
    // Both values must be positive here. With var = 1, going from 1 to e adds -0.5 to the ratio.
    const double lp = std::log(cur), lc = std::log(cand);
    return ratio + (0.5 * lp * lp / var - 0.5 * lc * lc / var);
}

bool accept_adapted(double ratio, double& scale, int it, const AdaptPlan& plan) {
    const bool ok = metropolis_accept(ratio);
    adapt_scale(scale, ok ? 1.0 : 0.0, it, plan);
    return ok;
}

void collapsed_proficiencies(const Quest* items, std::vector<double>& theta, double mean, double var, Answers& a,
                             double* scales, int moves, int it, const AdaptPlan& plan, WalkVariates& v,
                             WorkerPool& pool) {
    const int nresp = static_cast<int>(theta.size());
    const std::size_t n = static_cast<std::size_t>(nresp) * moves;
    v.z.resize(n);
    v.u.resize(n);
    draw_in_turn(static_cast<int>(n), 0, nullptr, v.z.data(), v.u.data());
    for_blocks(pool, nresp, [&](int begin, int end) {
        MoveScratch w = make_move_scratch(a.nitem, a.width);
        for (int r = begin; r < end; ++r)
            for (int move = 0; move < moves; ++move) {
                // With moves = 3, examinee 2's walk 1 uses entry 7. An examinee's walks stay in
                // order within one block, since each starts from the theta and scale the last one
                // left.
                const std::size_t i = static_cast<std::size_t>(r) * moves + move;
                const bool ok = collapsed_theta(items, r, theta[r], mean, var, a, scales[r], v.z[i], v.u[i], w);
                adapt_scale(scales[r], ok ? 1.0 : 0.0, it, plan);
            }
    });
}

}  // namespace hrm
