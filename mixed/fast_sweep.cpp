/*
 * Runs one sweep of Metropolis moves in which the latent ideal ratings are summed out, so each
 * move is judged on the evidence the ratings give. make_fast_mode lays out the scale table and
 * fills the kernels, evidence and probabilities from the current parameters; fast_sweep then moves
 * the rater level, the examinees and items, and each rater, and draws the regression. The stored
 * tables in FastMode must match the parameters in SamplerState between moves, so an accepted move
 * updates both, and a rejected one leaves both as they were.
 */
#include "fast_sweep.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "draw_lines.hpp"
#include "fast_steps.hpp"
#include "metropolis.hpp"
#include "pcm.hpp"
#include "proposal.hpp"
#include "random.hpp"
#include "rating_kernel.hpp"
#include "tuning.hpp"
#include "updates.hpp"
#include "variants.hpp"
#include "worker_pool.hpp"

namespace mixed {

using namespace hrm;

namespace {

// One rater's shift + d, or spread * e^d, judged on the answers it rated.
// One rnorm, one uniform.
void rater_move(FastMode& f, int k, bool spread, int it, const RunSize& size, SamplerState& s) {
    const int K = size.maxncat;
    double& scale = f.scales.scale[(spread ? f.first_psi : f.first_phi) + k];
    const double d = scale * rnorm();
    const double phi = spread ? s.par.phi[k] : s.par.phi[k] + d;
    // Multiplying by e^d keeps the spread positive whatever d is: 0.5 with d = 0.2 becomes about
    // 0.61. The walk is thus on the log scale, and the acceptance step is told through the spread
    // flag which kind of move it judges.
    const double psi = spread ? s.par.psi[k] * std::exp(d) : s.par.psi[k];
    calc_trans(K, phi, psi, kNoMode, f.cand[k]);
    for (int q = 0; q < size.nquest; ++q)
        set_kernel(f.ans, f.ans.cand, q, k, f.cand[k]);
    // Picks out the ratings given by rater k, the only ones whose kernel differs under this
    // candidate. The same test is used for judging and for taking over, so both cover the same
    // ratings.
    auto changed = [&](int, int j) { return j == k; };
    if (accept_rater_candidate(f.ans, f.a, changed, {k}, *s.work.examinees.pool, spread,
                               spread ? s.par.psi[k] : s.par.phi[k], spread ? psi : phi, kTuning.raters.prior_var,
                               scale, it, f.plan)) {
        // Parameters, kernel and stored evidence change together; leaving one out would make later
        // moves compare their candidates with a state the chain is not in.
        s.par.phi[k] = phi;
        s.par.psi[k] = psi;
        copy_kernel(K, f.cand[k], s.par.trans[k]);
        take_candidate(f.ans, f.a, changed);
    }
}

// The level move of the raters (its scale is "level" in scales.out): every
// rater's shift + d and every rated item's location + slope * d (the ideal
// ratings fall as the ratings' shift rises). One rnorm, one uniform.
void rater_level_move(FastMode& f, int it, const RunSize& size, SamplerState& s) {
    const int K = size.maxncat, nq = size.nquest;
    // The slope follows the current state only while adapting. Afterwards it stays fixed, because
    // a slope that depended on the state would make the step back differ from the step out, and
    // the acceptance ratio has no term for that.
    if (it < f.plan.sweeps)
        f.scales.scale[f.level_slope] = level_slope(f.ans, f.a);
    // A single d drives the whole move: with slope 0.5 and d = 0.2 every shift rises by 0.2 and
    // every rated location by 0.1. Drawing -d from there leads back.
    const double d = f.scales.scale[f.level] * rnorm();
    const double b = f.scales.scale[f.level_slope] * d;
    for (int k = 0; k < size.drow; ++k) {
        calc_trans(K, s.par.phi[k] + d, s.par.psi[k], kNoMode, f.cand[k]);
        for (int q = 0; q < nq; ++q)
            set_kernel(f.ans, f.ans.cand, q, k, f.cand[k]);
    }
    WorkerPool& pool = *s.work.examinees.pool;
    // Each examinee's candidate probabilities occupy their own stretch of cand_p, so the blocks
    // never write to the same place.
    for_blocks(pool, size.nresp, [&](int begin, int end) {
        for (int e = begin; e < end; ++e)
            for (int q = 0; q < nq; ++q) {
                // Works on a copy because the threads share s.par.items, and because a rejected
                // move then has no location to restore.
                Quest moved = s.par.items[q];
                moved.beta += b;
                pcm(moved, s.par.theta[e], f.cand_p.data() + f.a.at(e, q) * f.a.width);
            }
    });
    // A rated answer without ratings has m = 1 at any location, so the
    // answers with a rating are all that change.
    auto changed = [](int, int) { return true; };
    double ratio = candidate_delta(f.ans, f.a, changed, pool, f.cand_p.data());
    // Every shift and every rated location moves, so each adds its own prior term: 30 raters and 4
    // items add 34.
    for (int k = 0; k < size.drow; ++k)
        ratio = add_normal_prior(ratio, s.par.phi[k], s.par.phi[k] + d, kTuning.raters.prior_var);
    for (int q = 0; q < nq; ++q)
        ratio = add_normal_prior(ratio, s.par.items[q].beta, s.par.items[q].beta + b, kTuning.location.prior_var);
    if (accept_adapted(ratio, f.scales.scale[f.level], it, f.plan)) {
        for (int k = 0; k < size.drow; ++k) {
            s.par.phi[k] += d;
            copy_kernel(K, f.cand[k], s.par.trans[k]);
        }
        for (int q = 0; q < nq; ++q)
            s.par.items[q].beta += b;
        take_candidate(f.ans, f.a, changed);
        for (int e = 0; e < size.nresp; ++e)
            for (int q = 0; q < nq; ++q) {
                // Copied slot by slot rather than by swapping the vectors, since cand_p is
                // refreshed for rated items only and its multiple-choice slots are out of date.
                // Only the item's own categories were computed; the rest of the slot is padding.
                const std::size_t i = f.a.at(e, q) * f.a.width;
                for (int c = 0; c < size.ncat[q]; ++c)
                    f.a.p[i + c] = f.cand_p[i + c];
            }
    }
}

}  // namespace

// The order of the entries is a contract with make_fast_mode, which computes each group's first
// index from the sizes alone; a group added or moved here must be moved there too.
ScaleTable fast_scale_names(const RunSize& size) {
    ScaleTable t;
    for (int e = 0; e < size.nresp; ++e)
        add_scale(t, "theta[" + std::to_string(e) + "]", kTuning.steps.theta_scale);
    for (int i = 0; i < size.nitem; ++i)
        add_scale(t, "beta[" + std::to_string(i) + "]", kTuning.location.scale);
    // An item with n categories has n - 2 step scales: 4 categories give two, 2 categories none.
    for (int i = 0; i < size.nquest; ++i)
        for (int j = 0; j + 2 < size.ncat[i]; ++j)
            add_scale(t, "gamma[" + std::to_string(i) + "][" + std::to_string(j) + "]", kTuning.steps.step_scale);
    if (size.nquest > 0) {
        for (int k = 0; k < size.drow; ++k)
            add_scale(t, "phi[" + std::to_string(k) + "]", kTuning.raters.phi_scale);
        for (int k = 0; k < size.drow; ++k)
            add_scale(t, "psi[" + std::to_string(k) + "]", kTuning.raters.psi_scale);
        add_scale(t, "level", kTuning.fast.level_scale);
        add_scale(t, "level_slope", kTuning.fast.level_slope);
    }
    return t;
}

FastMode make_fast_mode(const RunSize& size, const MixedData& data, SamplerState& s, Storage& storage,
                        int adapt_sweeps, const ScaleTable* given) {
    FastMode f;
    f.plan.sweeps = adapt_sweeps;
    // Given scales must be laid out as fast_scale_names would do it for these sizes, because the
    // offsets below are not looked up by name.
    f.scales = given != nullptr ? *given : fast_scale_names(size);
    f.first_beta = size.nresp;
    // For 3 examinees, 2 rated items with 4 and 2 categories, 1 multiple-choice item and 2 raters:
    // theta starts at 0, beta at 3, gamma at 6, phi at 8, psi at 10, level is 12 and level_slope
    // 13.
    int at = f.first_beta + size.nitem;
    f.first_gamma.assign(size.nitem, at);
    for (int i = 0; i < size.nquest; ++i) {
        f.first_gamma[i] = at;
        at += size.ncat[i] > 2 ? size.ncat[i] - 2 : 0;
    }
    for (int i = size.nquest; i < size.nitem; ++i)
        f.first_gamma[i] = at;  // two categories: no step pair
    f.first_phi = at;
    f.first_psi = at + size.drow;
    f.level = f.first_psi + size.drow;
    f.level_slope = f.level + 1;

    // At least 2, since multiple-choice answers need two slots even when there are no rated items
    // and maxncat is 0.
    const int width = size.maxncat > 2 ? size.maxncat : 2;
    f.ans = make_rated_answers(data.ratings, width);
    f.a = make_answers(size.nresp, size.nitem, width);
    if (size.nquest > 0) {
        // The kernels come from s.par.trans, which must already belong to the starting shifts and
        // spreads; the evidence is built from them afterwards.
        for (int q = 0; q < size.nquest; ++q)
            for (int k = 0; k < size.drow; ++k)
                set_kernel(f.ans, f.ans.norm, q, k, s.par.trans[k]);
        rebuild_evidence(f.ans, f.a);
    }
    // A multiple-choice answer x is certain evidence of x; a missing one (2) says nothing.
    for (int e = 0; e < size.nresp; ++e)
        for (int j = 0; j < size.nmc; ++j) {
            const int x = data.mc_answers.elem[static_cast<long>(e) * size.nmc + j];
            double* ev = f.a.e_at(e, size.nquest + j);
            for (int c = 0; c < 2; ++c)
                ev[c] = (x >= 2 || x == c) ? 1.0 : 0.0;
        }
    fill_answers(f.a, s.par.items.data(), s.par.theta.data());
    f.w = make_move_scratch(std::max(2 * size.nresp, size.nitem), width);
    // Copying gives the candidate the same layout and size as the stored probabilities.
    f.cand_p = f.a.p;
    f.cand.resize(size.drow);
    for (Mat<double>& m : f.cand)
        m.Mat2(storage, size.maxncat, size.maxncat);
    return f;
}

void fast_sweep(int it, FastMode& f, const RunSize& size, const MixedData& data, SamplerState& s, RunFiles& files) {
    WorkerPool& pool = *s.work.examinees.pool;
    write_progress_line(files.log, it);
    if (size.nquest > 0)
        rater_level_move(f, it, size, s);
    // Rated and multiple-choice items alike.
    collapsed_examinees_items(it, s.par, f, kTuning.fast, kTuning.steps, kMixedFormat.population, pool,
                              {files.log, files.gamma, files.beta, files.mu_sig}, [&](int i) {
                                  double& scale = f.scales.scale[f.first_beta + i];
                                  const bool ok = collapsed_location(s.par.items.data(), i, s.par.theta.data(), f.a,
                                                                     scale, kTuning.location.prior_var, f.w, pool);
                                  adapt_scale(scale, ok ? 1.0 : 0.0, it, f.plan);
                              });
    if (size.nquest > 0) {
        for (int k = 0; k < size.drow; ++k) {
            // Shift first, then spread, so the spread is judged at the shift just settled; the
            // pair is written once both are done.
            rater_move(f, k, false, it, size, s);
            rater_move(f, k, true, it, size, s);
            write_pair(files.mu_sig, s.par.phi[k], s.par.psi[k]);
        }
        // Drawn after every rater has moved, so it regresses this sweep's values. The rater moves
        // use a fixed prior variance and do not read the result.
        draw_regression(s.par.phi.data(), s.par.psi.data(), data.design, data.proj, data.xtx_inv_chol, data.df,
                        s.work.regression);
        write_regression(files, s.work.regression);
    }
    // The line was begun by the item and examinee step and is ended here even when there are no
    // raters to add.
    end_line(files.mu_sig);
    write_monitored_line(files.theta, s.par.theta, files.monitored);
}

}  // namespace mixed
