/*
 * Builds the state a run starts from and prepares everything the first sweep needs. initial_state
 * fills in neutral parameters, derives the kernels from them, draws the starting proficiencies,
 * then sets the proposal scales, move counts and scratch storage. set_up_run wraps it with reading
 * the data, the memory check and seeding, and afterwards attaches the fast or gradient sampler
 * when the options ask for one.
 */
#include "state.hpp"

#include "draw_files.hpp"
#include "adapt.hpp"
#include "fast_sweep.hpp"
#include "nuts_sweep.hpp"

#include <cstdlib>
#include <utility>

#include "random.hpp"
#include "run_memory.hpp"
#include "run_set_up.hpp"
#include "rating_kernel.hpp"
#include "tuning.hpp"

namespace ratermode {

using namespace hrm;

SamplerState initial_state(const RunSize& size, const RaterData& data, Storage& storage) {
    const int K = size.maxncat;
    const int nr = size.nrater;
    const int nq = size.nquest;
    SamplerState s;
    Parameters& p = s.par;

    s.nmode = size.nmode + 1;
    p.pop_mean = 0.0;
    p.pop_var = kRaterMode.pop_var_start;
    p.latmat.Mat2(storage, size.nresp, nq);
    // Every sweep draws the latent ratings before any use; 0 until then
    // keeps the matrix defined.
    for (int e = 0; e < size.nresp * nq; ++e)
        p.latmat.elem[e] = 0;

    // The ordinary sweep moves modes from 1 up, so code 0 keeps shift 0 and spread 1 there and
    // serves as the reference for the others.
    p.mode_shift.assign(static_cast<std::size_t>(s.nmode), 0.0);
    p.mode_spread.assign(static_cast<std::size_t>(s.nmode), 1.0);

    s.groups = size.group_lasts ? cut_raters(nr, *size.group_lasts) : cut_raters(nr, {&kTuning.first_group_last, 1});
    p.phi.assign(static_cast<std::size_t>(nr), 0.0);
    p.psi.assign(static_cast<std::size_t>(nr), 1.0);
    // The kernels need the rater and mode values set above. With these starting values a weight is
    // exp(-(j - i)^2 / 2), that is 1 on the diagonal and about 0.607 one category away.
    p.trans.resize(static_cast<std::size_t>(nr) * s.nmode);
    for (int k = 0; k < nr; ++k) {
        for (int m = 0; m < s.nmode; ++m) {
            s.trans_at(k, m).Mat2(storage, K, K);
            calc_trans(K, p.phi[k], p.psi[k], {p.mode_shift[m], p.mode_spread[m]}, s.trans_at(k, m));
        }
    }

    p.items.resize(static_cast<std::size_t>(nq));
    for (int q = 0; q < nq; ++q) {
        p.items[q].SetNcat(storage, size.ncat[q]);
        for (int j = 0; j < size.ncat[q] - 1; ++j)
            p.items[q].gamma[j] = 0.0;
        p.items[q].beta = 0.0;
    }

    // The first variates of the run.
    p.theta.resize(static_cast<std::size_t>(size.nresp));
    // Examinee order matters: an extra or reordered draw here would change the chain that a given
    // seed produces.
    for (int r = 0; r < size.nresp; ++r)
        p.theta[r] = rnorm();

    s.scales.phi.assign(static_cast<std::size_t>(nr), kTuning.raters.phi_scale);
    s.scales.psi.assign(static_cast<std::size_t>(nr), kTuning.raters.psi_scale);
    // This overwrites the common shift scale, so it has to follow the assign above; the first
    // group's spreads keep the common scale.
    for (int k = s.groups.groups[0].first; k <= s.groups.groups[0].absorbing; ++k)
        s.scales.phi[k] = kTuning.phi_scale_first_group;
    s.scales.shift.assign(static_cast<std::size_t>(s.nmode), kTuning.mode_shift_scale);
    s.scales.spread.assign(static_cast<std::size_t>(s.nmode), kTuning.mode_spread_scale);

    MoveCounts& c = s.counts;
    // These copies are taken once the starting values are final, so the first sweep counts a move
    // just where a value has left its start.
    c.last_phi = p.phi;
    c.last_psi = p.psi;
    c.last_shift = p.mode_shift;
    c.last_spread = p.mode_spread;
    c.phi.assign(static_cast<std::size_t>(nr), 0);
    c.psi.assign(static_cast<std::size_t>(nr), 0);
    c.shift.assign(static_cast<std::size_t>(s.nmode), 0);
    c.spread.assign(static_cast<std::size_t>(s.nmode), 0);

    Work& w = s.work;
    // Kernel of (item q, rater k): trans[k * nmode + mode of (q, k)].
    w.examinees = make_examinee_work(size.nresp, nq, make_scoring_tables(data.ratings, K));
    // Sized here without values, because a move builds the candidate kernels it needs before
    // comparing them.
    w.cand_trans.resize(static_cast<std::size_t>(nr) * s.nmode);
    for (Mat<double>& m : w.cand_trans)
        m.Mat2(storage, K, K);
    w.rater.cand_phi.assign(static_cast<std::size_t>(nr), 0.0);
    w.rater.cand_psi.assign(static_cast<std::size_t>(nr), 1.0);
    w.rater.tables = make_log_kernel_tables(K, size.ncat.data(), nq, s.nmode);
    w.mode_tables = make_log_kernel_tables(K, size.ncat.data(), nq, nr);
    return s;
}

// Each step leans on earlier ones: the memory check needs the rated rows just read, the generator
// must be seeded before initial_state draws from it, and the samplers attached at the end are made
// from a finished state.
void set_up_run(const RunSize& size, Run& run) {
    run.data = load_rater_data(size, run.storage);  // every input check, before any output exists
    require_memory_with_cells(size, run.data.rated_rows);  // the rater moves' cells of the ratings given
    const RunPlan plan = estimator_plan(size.options, kRaterMode);
    seed_generator(plan);                                    // the seed, advanced to the chain's start
    run.state = initial_state(size, run.data, run.storage);  // the first random draws
    // The callbacks capture by reference and read run.state, so the groups and starting values
    // must already be in place when they run.
    apply_run_options(
        kProgram, plan, size.options, run.state, [&] { return fast_scale_names(size, run.state.groups); },
        [&](int adapt_sweeps, const ScaleTable& scales) {
            return make_fast_mode(size, run.data, run.state, adapt_sweeps, &scales);
        });
    if (plan.nuts)
        run.state.nuts = make_nuts_mode(size, run.data, run.state, plan.warmup);
}

}  // namespace ratermode
