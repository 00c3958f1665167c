/*
 * Runs the fast-mixing sweep, whose moves are judged with the ideal ratings summed out: each
 * answer enters through log m, made from its category values p and the evidence e of its ratings.
 * FastMode caches these beside the parameters, and a move writes its proposal into candidate
 * buffers first. On acceptance the parameters, the kernels and the caches must change together,
 * because the next move takes the cached values as current. make_fast_mode fills the caches and
 * fixes where each move finds its scale; fast_sweep then runs the moves in order and writes the
 * draws.
 */
#include "fast_sweep.hpp"

#include <algorithm>
#include <cmath>

#include "candidate_kernels.hpp"
#include "draw_lines.hpp"
#include "fast_steps.hpp"
#include "metropolis.hpp"
#include "pcm.hpp"
#include "proposal.hpp"
#include "random.hpp"
#include "rater_moves.hpp"
#include "rating_kernel.hpp"
#include "sweep.hpp"
#include "tuning.hpp"
#include "updates.hpp"
#include "variants.hpp"
#include "worker_pool.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// Rater k (free) moves with its group's absorbing rater a: shift k + d and
// a - d, or spread k * e^d and a * e^-d. One rnorm, one uniform.
void rater_pair_move(FastMode& f, int k, int a, bool spread, int it, SamplerState& s, const RaterData& data,
                     const RunSize& size) {
    const int K = size.maxncat, nq = size.nquest;
    // rater_slot numbers the free raters only, so k must be one; the absorbing rater's slot is -1.
    double& scale = f.scales.scale[(spread ? f.first_psi : f.first_phi) + f.rater_slot[k]];
    // Opposite changes keep the sum of the two shifts, or the product of the two spreads. Shifts
    // 0.3 and -0.1 with d = 0.05 become 0.35 and -0.15, still summing to 0.2. Spreads 1 and 2 with
    // d = ln 2 become 2 and 1, with the product still 2.
    const double d = scale * rnorm();
    const double pk = spread ? s.par.phi[k] : s.par.phi[k] + d;
    const double pa = spread ? s.par.phi[a] : s.par.phi[a] - d;
    const double qk = spread ? s.par.psi[k] * std::exp(d) : s.par.psi[k];
    const double qa = spread ? s.par.psi[a] / std::exp(d) : s.par.psi[a];
    KernelPieces kp = s.kernels(K);
    build_rater_candidates(k, pk, qk, kp);
    build_rater_candidates(a, pa, qa, kp);
    // A pair without a recorded mode has code 0. Its lookup works because build_rater_candidates
    // fills mode 0 as well.
    for (int q = 0; q < nq; ++q)
        for (int j : {k, a})
            set_kernel(f.ans, f.ans.cand, q, j, s.cand_at(j, data.mode_by_item[q * size.nrater + j]));
    auto changed = [&](int, int j) { return j == k || j == a; };
    // Both raters' answers enter the likelihood, but only rater k's old and new values are passed
    // for the prior, since the absorbing rater's value follows from the others.
    if (accept_rater_candidate(f.ans, f.a, changed, {k, a}, *s.work.examinees.pool, spread,
                               spread ? s.par.psi[k] : s.par.phi[k], spread ? qk : pk, kTuning.raters.prior_var,
                               scale, it, f.plan)) {
        s.par.phi[k] = pk;
        s.par.phi[a] = pa;
        s.par.psi[k] = qk;
        s.par.psi[a] = qa;
        take_rater_candidates(k, kp);
        take_rater_candidates(a, kp);
        take_candidate(f.ans, f.a, changed);
    }
}

// Mode m's shift + d, or spread * e^d, judged on every answer with a rating
// in mode m. One rnorm, one uniform.
void mode_move(FastMode& f, int m, bool spread, int it, SamplerState& s, const RaterData& data, const RunSize& size) {
    const int nq = size.nquest, nr = size.nrater;
    // Modes count from 1 and scale slots from 0, so mode 1 uses the first slot of its block.
    double& scale = f.scales.scale[(spread ? f.first_spread : f.first_shift) + m - 1];
    const double d = scale * rnorm();
    const double sh = spread ? s.par.mode_shift[m] : s.par.mode_shift[m] + d;
    const double sp = spread ? s.par.mode_spread[m] * std::exp(d) : s.par.mode_spread[m];
    KernelPieces kp = s.kernels(size.maxncat);
    build_mode_candidates(m, {sh, sp}, kp);
    // The same test picks the kernels to set, the answers to judge and the cells to take over. If
    // the three differed, the cache would no longer match the mode's parameters.
    auto changed = [&](int q, int k) { return data.mode_by_item[q * nr + k] == m; };
    for (int q = 0; q < nq; ++q)
        for (int k = 0; k < nr; ++k)
            if (changed(q, k))
                set_kernel(f.ans, f.ans.cand, q, k, s.cand_at(k, m));
    const double delta = candidate_delta(f.ans, f.a, changed, *s.work.examinees.pool);
    const double ratio = shift_spread_prior(delta, spread, spread ? s.par.mode_spread[m] : s.par.mode_shift[m],
                                            spread ? sp : sh, kTuning.mode_prior_var);
    if (accept_adapted(ratio, scale, it, f.plan)) {
        s.par.mode_shift[m] = sh;
        s.par.mode_spread[m] = sp;
        take_mode_candidates(m, kp);
        take_candidate(f.ans, f.a, changed);
    }
}

// The level move of the modes (its scale is "level" in scales.out): every
// mode shift + d, every proficiency and the population mean - slope * d.
// One rnorm, one uniform.
void mode_level_move(FastMode& f, int it, SamplerState& s, const RaterData& data, const RunSize& size) {
    const int K = size.maxncat, nq = size.nquest, nr = size.nrater;
    // The slope is re-estimated from the current state only during adaptation. Afterwards it stays
    // fixed, because a proposal that kept following the state would not be symmetric, and the
    // acceptance ratio has no term for that.
    if (it < f.plan.sweeps)
        f.scales.scale[f.level_slope] = level_slope(f.ans, f.a);
    const double d = f.scales.scale[f.level] * rnorm();
    // Proficiencies move against the shifts: with slope 1 and d = 0.04, every shift rises by 0.04
    // and every proficiency falls by 0.04.
    const double t = -f.scales.scale[f.level_slope] * d;
    for (int k = 0; k < nr; ++k)
        for (int m = 1; m < s.nmode; ++m)
            calc_trans(K, s.par.phi[k], s.par.psi[k], {s.par.mode_shift[m] + d, s.par.mode_spread[m]}, s.cand_at(k, m));
    // Cells with mode code 0 hold no rating and keep their kernels.
    auto changed = [&](int q, int k) { return data.mode_by_item[q * nr + k] != 0; };
    for (int q = 0; q < nq; ++q)
        for (int k = 0; k < nr; ++k)
            if (changed(q, k))
                set_kernel(f.ans, f.ans.cand, q, k, s.cand_at(k, data.mode_by_item[q * nr + k]));
    WorkerPool& pool = *s.work.examinees.pool;
    for_blocks(pool, size.nresp, [&](int begin, int end) {
        for (int r = begin; r < end; ++r)
            for (int q = 0; q < nq; ++q)
                pcm(s.par.items[q], s.par.theta[r] + t, f.cand_p.data() + f.a.at(r, q) * f.a.width);
    });
    // An answer without ratings has m = 1 at any proficiency, so the
    // answers with a rating are all that change.
    double ratio = candidate_delta(f.ans, f.a, changed, pool, f.cand_p.data());
    // The proficiencies' prior cancels: theta - pop_mean does not change.
    for (int m = 1; m < s.nmode; ++m)
        ratio = add_normal_prior(ratio, s.par.mode_shift[m], s.par.mode_shift[m] + d, kTuning.mode_prior_var);
    ratio = add_normal_prior(ratio, s.par.pop_mean, s.par.pop_mean + t, kRaterMode.population.mean_prior_var);
    if (accept_adapted(ratio, f.scales.scale[f.level], it, f.plan)) {
        for (int m = 1; m < s.nmode; ++m)
            s.par.mode_shift[m] += d;
        for (double& th : s.par.theta)
            th += t;
        s.par.pop_mean += t;
        KernelPieces kp = s.kernels(K);
        for (int k = 0; k < nr; ++k)
            take_rater_candidates(k, kp);
        take_candidate(f.ans, f.a, changed);
        // cand_p was filled for every examinee and item, not just for the rated answers, so the
        // whole buffer can be swapped in.
        f.a.p.swap(f.cand_p);
    }
}

// Scale move: with a = e^u, every proficiency theta -> mean + a (theta - mean),
// the population variance -> a^2 var, every location and step -> a times
// itself (their sums stay 0). The ratings' evidence does not change. One
// rnorm, one uniform.
void scale_move(FastMode& f, int it, SamplerState& s, const RunSize& size) {
    const int nq = size.nquest;
    const double u = f.scales.scale[f.scale] * rnorm();
    // a is always positive, so the variance stays positive and locations and steps keep their
    // signs.
    const double a = std::exp(u);
    std::vector<Quest>& cand = f.cand_items;
    std::vector<std::vector<double>>& steps = f.cand_steps;
    cand = s.par.items;
    steps.resize(nq);
    for (int q = 0; q < nq; ++q) {
        steps[q].assign(s.par.items[q].gamma, s.par.items[q].gamma + (size.ncat[q] - 1));
        for (double& g : steps[q])
            g *= a;
        // The copied item still points at the live steps. Pointing it at the scaled copy leaves
        // the live ones intact if the move is rejected.
        cand[q].gamma = steps[q].data();
        cand[q].beta = a * s.par.items[q].beta;
    }
    // Every answer's candidate in blocks of examinees on the pool's threads,
    // the log-m differences added in answer order.
    double ratio = 0.0;
    // The first function writes only the cells of its own examinees, so blocks can run side by
    // side. The sum is kept apart and in order because floating-point addition depends on order,
    // and the result should not vary with the number of threads.
    for_blocks_in_order(
        *s.work.examinees.pool, size.nresp,
        [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                const double th = s.par.pop_mean + a * (s.par.theta[r] - s.par.pop_mean);
                for (int q = 0; q < nq; ++q) {
                    const std::size_t i = f.a.at(r, q);
                    double* p = f.cand_p.data() + i * f.a.width;
                    pcm(cand[q], th, p);
                    f.cand_logm[i] = log_m(p, f.a.e_at(r, q), size.ncat[q]);
                }
            }
        },
        [&](int begin, int end) {
            for (int r = begin; r < end; ++r)
                for (int q = 0; q < nq; ++q) {
                    const std::size_t i = f.a.at(r, q);
                    ratio += f.cand_logm[i] - f.a.logm[i];
                }
        });
    // Proficiencies: their prior falls by a^-n, their Jacobian is a^n.
    // Population variance: inverse-gamma(shape, scale) prior, Jacobian a^2.
    const PopulationPrior& pop = kRaterMode.population;
    // The log of the variance grows by 2u, so the prior's power term gives -(shape + 1) * 2u and
    // the Jacobian gives back 2u, leaving -2 * shape * u besides the var_scale terms. With u = 0.1
    // the variance is multiplied by e^0.2, about 1.221.
    const double v0 = s.par.pop_var, v1 = a * a * s.par.pop_var;
    const double lv = -(pop.var_shape + 1.0);
    ratio += (lv * std::log(v1) - pop.var_scale / v1) - (lv * std::log(v0) - pop.var_scale / v0) + 2.0 * u;
    // Free locations (all but the last) and free steps (all but each item's
    // last): normal priors, Jacobian a each.
    for (int q = 0; q + 1 < nq; ++q)
        ratio = add_normal_prior(ratio, s.par.items[q].beta, cand[q].beta, kTuning.location.prior_var) + u;
    // An item of four categories has three steps, of which j = 0 and 1 count; an item of two
    // categories adds nothing.
    for (int q = 0; q < nq; ++q)
        for (int j = 0; j + 2 < size.ncat[q]; ++j)
            ratio = add_normal_prior(ratio, s.par.items[q].gamma[j], cand[q].gamma[j], kTuning.steps.step_prior_var) + u;
    if (accept_adapted(ratio, f.scales.scale[f.scale], it, f.plan)) {
        for (double& th : s.par.theta)
            th = s.par.pop_mean + a * (th - s.par.pop_mean);
        s.par.pop_var = v1;
        // Values are copied one by one, since assigning the candidate item would leave the live
        // gamma pointing into scratch storage.
        for (int q = 0; q < nq; ++q) {
            s.par.items[q].beta = cand[q].beta;
            for (int j = 0; j < size.ncat[q] - 1; ++j)
                s.par.items[q].gamma[j] = steps[q][j];
        }
        // The evidence stays as it is, because no kernel changed; only p and log m are replaced.
        f.a.p.swap(f.cand_p);
        f.a.logm.swap(f.cand_logm);
    }
}

}  // namespace

// The order in which names are added is the index layout that make_fast_mode computes again from
// the sizes, so the two must change together. The last location, each item's last step and the
// absorbing raters get no entry, as they are not free.
ScaleTable fast_scale_names(const RunSize& size, const RaterGroups& groups) {
    ScaleTable t;
    for (int r = 0; r < size.nresp; ++r)
        add_scale(t, "theta[" + std::to_string(r) + "]", kTuning.steps.theta_scale);
    for (int q = 0; q + 1 < size.nquest; ++q)
        add_scale(t, "beta[" + std::to_string(q) + "]", kTuning.location.scale);
    for (int q = 0; q < size.nquest; ++q)
        for (int j = 0; j + 2 < size.ncat[q]; ++j)
            add_scale(t, "gamma[" + std::to_string(q) + "][" + std::to_string(j) + "]", kTuning.steps.step_scale);
    for (int k = 0; k < size.nrater; ++k)
        if (is_free_rater(groups, k))
            add_scale(t, "phi[" + std::to_string(k) + "]",
                      groups.group_of[k] == 0 ? kTuning.phi_scale_first_group : kTuning.raters.phi_scale);
    for (int k = 0; k < size.nrater; ++k)
        if (is_free_rater(groups, k))
            add_scale(t, "psi[" + std::to_string(k) + "]", kTuning.raters.psi_scale);
    for (int m = 1; m <= size.nmode; ++m)
        add_scale(t, "mode_shift[" + std::to_string(m) + "]", kTuning.mode_shift_scale);
    for (int m = 1; m <= size.nmode; ++m)
        add_scale(t, "mode_spread[" + std::to_string(m) + "]", kTuning.mode_spread_scale);
    add_scale(t, "level", kTuning.fast.level_scale);
    add_scale(t, "level_slope", kTuning.fast.level_slope);
    add_scale(t, "scale", kTuning.scale_move_scale);
    return t;
}

FastMode make_fast_mode(const RunSize& size, const RaterData& data, SamplerState& s, int adapt_sweeps,
                        const ScaleTable* given) {
    FastMode f;
    f.plan.sweeps = adapt_sweeps;
    // Given scales replace the starting ones as a whole and must follow the same layout, since the
    // offsets below come from the sizes alone.
    f.scales = given != nullptr ? *given : fast_scale_names(size, s.groups);
    const int nq = size.nquest, nr = size.nrater, K = size.maxncat;
    f.first_theta = 0;
    f.first_beta = size.nresp;
    // With 100 examinees and items of 3, 2 and 4 categories, theta takes 0 to 99 and beta 100 and
    // 101. The steps then start at 102, 103 and 103, the two-category item taking no slot, and phi
    // starts at 105.
    int at = f.first_beta + nq - 1;
    f.first_gamma.resize(nq);
    for (int q = 0; q < nq; ++q) {
        f.first_gamma[q] = at;
        at += size.ncat[q] > 2 ? size.ncat[q] - 2 : 0;
    }
    // Slots run on across groups: if raters 6 and 9 absorb the groups 0 to 6 and 7 to 9, rater 7
    // gets slot 6.
    f.rater_slot.assign(nr, -1);
    int nfree = 0;
    for (int k = 0; k < nr; ++k)
        if (is_free_rater(s.groups, k))
            f.rater_slot[k] = nfree++;
    f.first_phi = at;
    f.first_psi = at + nfree;
    f.first_shift = f.first_psi + nfree;
    f.first_spread = f.first_shift + size.nmode;
    f.level = f.first_spread + size.nmode;
    f.level_slope = f.level + 1;
    f.scale = f.level + 2;

    f.ans = make_rated_answers(data.ratings, K);
    // The current kernels must be in place before the evidence is built from them.
    for (int q = 0; q < nq; ++q)
        for (int k = 0; k < nr; ++k)
            set_kernel(f.ans, f.ans.norm, q, k, s.trans_at(k, data.mode_of(q, k)));
    f.a = make_answers(size.nresp, nq, K);
    rebuild_evidence(f.ans, f.a);
    fill_answers(f.a, s.par.items.data(), s.par.theta.data());
    f.w = make_move_scratch(std::max(2 * size.nresp, nq), K);
    // Copying the filled arrays gives the candidate buffers the same size, which the later swaps
    // rely on.
    f.cand_p = f.a.p;
    f.cand_logm = f.a.logm;
    return f;
}

void fast_sweep(int it, FastMode& f, SamplerState& s, const RaterData& data, const RunSize& size, RunFiles& files) {
    const int nq = size.nquest;
    const int last = nq - 1;
    WorkerPool& pool = *s.work.examinees.pool;
    write_progress_line(files.log, it);
    mode_level_move(f, it, s, data, size);
    scale_move(f, it, s, size);
    // Each item's location moves against the last item's.
    collapsed_examinees_items(
        it, s.par, f, kTuning.fast, kTuning.steps, kRaterMode.population, pool,
        {files.log, files.gamma, files.beta, files.mu_sig_rater}, [&](int q) {
            if (q == last)
                return;
            double& scale = f.scales.scale[f.first_beta + q];
            const bool ok = collapsed_location_pair(s.par.items.data(), q, last, s.par.theta.data(), f.a, scale,
                                                    kTuning.location.prior_var, f.w, pool);
            // The location move only reports whether it was accepted, so its scale is adapted
            // here, with 1 for accepted and 0 for rejected.
            adapt_scale(scale, ok ? 1.0 : 0.0, it, f.plan);
        });

    for (const RaterGroup g : s.groups.groups) {
        // All shifts of a group move before its spreads. Each move also changes the absorbing
        // rater, so the group is written only when both rounds are over.
        for (bool spread : {false, true})
            for (int k = g.first; k < g.absorbing; ++k)
                rater_pair_move(f, k, g.absorbing, spread, it, s, data, size);
        write_raters(s, g.first, g.absorbing, files, s.counts);
    }
    end_line(files.mu_sig_rater);
    for (int m = 1; m <= size.nmode; ++m) {
        mode_move(f, m, false, it, s, data, size);
        mode_move(f, m, true, it, s, data, size);
        write_mode(s, m, files, s.counts);
    }
    end_line(files.mode);
    // Written last: the level move, the scale move and the examinee phase can all change theta,
    // and nothing after them does.
    write_monitored_line(files.theta, s.par.theta, files.monitored);
}

}  // namespace ratermode
