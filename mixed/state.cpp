/*
 * Builds the sampler's starting point and prepares a run around it. The set-up loads and checks
 * the data, tests memory, seeds the generator, and only then creates the state, whose
 * proficiencies are random. The options and any alternative sampler are applied last, because they
 * work on that state. Matrices are allocated through the run's storage, which must outlive the
 * state.
 */
#include "state.hpp"

#include "draw_files.hpp"
#include "adapt.hpp"
#include "fast_sweep.hpp"
#include "nuts_sweep.hpp"

#include <utility>

#include "random.hpp"
#include "run_memory.hpp"
#include "run_set_up.hpp"
#include "rating_kernel.hpp"

namespace mixed {

using namespace hrm;

SamplerState initial_state(const RunSize& size, const MixedData& data, Storage& storage) {
    SamplerState s;
    Parameters& p = s.par;
    p.pop_mean = 0.0;
    p.pop_var = kMixedFormat.pop_var_start;

    const int k = size.maxncat;
    p.phi.assign(static_cast<std::size_t>(size.drow), 0.0);
    p.psi.assign(static_cast<std::size_t>(size.drow), 1.0);
    p.trans.resize(static_cast<std::size_t>(size.drow));
    for (int r = 0; r < size.drow; ++r) {
        p.trans[r].Mat2(storage, k, k);
        calc_trans(k, p.phi[r], p.psi[r], kNoMode, p.trans[r]);
    }

    p.items.resize(static_cast<std::size_t>(size.nitem));
    for (int i = 0; i < size.nitem; ++i) {
        Quest& q = p.items[i];
        // Rated items come first, then multiple-choice items with two categories: with nquest 3
        // and nmc 2, items 3 and 4 are multiple-choice.
        q.SetNcat(storage, i < size.nquest ? size.ncat[i] : 2);
        for (int j = 0; j < q.ncat - 1; ++j)
            q.gamma[j] = 0.0;
        q.beta = 0.0;
    }

    p.theta.resize(static_cast<std::size_t>(size.nresp));
    for (int e = 0; e < size.nresp; ++e)
        p.theta[e] = rnorm();

    // The rated columns are drawn by the first sweep before anything reads them.
    p.latmat.Mat2(storage, size.nresp, size.nitem);
    for (int e = 0; e < size.nresp; ++e) {
        // Widened before multiplying, so that a large examinee count times nitem does not overflow
        // int.
        int* row = p.latmat.elem + static_cast<long>(e) * size.nitem;
        for (int q = 0; q < size.nquest; ++q)
            row[q] = 0;
        // Multiple-choice answers sit beside the ideal ratings, in the item order used above; a
        // missing answer keeps its code 2, which equals ncat.
        for (int j = 0; j < size.nmc; ++j)
            row[size.nquest + j] = data.mc_answers.elem[static_cast<long>(e) * size.nmc + j];
    }

    Work& w = s.work;
    // Rater r's kernel is trans[r] (the ratings have one mode).
    w.examinees = make_examinee_work(size.nresp, size.nitem, make_scoring_tables(data.ratings, k));
    // Needs the items' category counts, so it must follow the loop that sets them.
    w.rater = make_rater_work(storage, p.items.data(), size.nquest);
    w.regression = make_regression_draw(size.drow, size.dcol);
    return s;
}

void set_up_run(const RunSize& size, Run& run) {
    run.data = load_mixed_data(size, run.storage);  // every input check, before any output exists
    require_memory_with_cells(size, run.data.rated_rows);  // the rater moves' cells of the ratings given
    warn_if_design_inconsistent(run.data);
    const RunPlan plan = estimator_plan(size.options, kMixedFormat);
    seed_generator(plan);                                    // only with --seed or --chain
    run.state = initial_state(size, run.data, run.storage);  // the first random draws of the run
    apply_run_options(
        kProgram, plan, size.options, run.state, [&] { return fast_scale_names(size); },
        [&](int adapt_sweeps, const ScaleTable& scales) {
            return make_fast_mode(size, run.data, run.state, run.storage, adapt_sweeps, &scales);
        });
    // Takes the proficiencies, parameters and worker pool from the state as the options above have
    // left it.
    if (plan.nuts)
        run.state.nuts = make_nuts_mode(size, run.data, run.state, plan.warmup);
}

}  // namespace mixed
