// The end of both estimators' set-up: what --threads and --adapt/--scales
// make of a state that has its starting values.
#pragma once

#include <memory>

#include "adapt.hpp"
#include "run_options.hpp"
#include "worker_pool.hpp"

namespace hrm {

// With more than one thread the examinee phase gets its workers (the same
// draws on more threads). With --adapt or --scales the fast-mixing sweep is
// set up: names() gives the estimator's scale names and default scales,
// --scales FILE is checked against them here, before any output, and
// make_fast(adapt_sweeps, scales) builds the estimator's fast mode.
template <typename State, typename Names, typename MakeFast>
void apply_run_options(const char* program, const RunPlan& plan, const RunOptions& o, State& state, Names names,
                       MakeFast make_fast) {
    if (plan.threads > 1)
        state.work.examinees.pool = make_worker_pool(plan.threads);
    if (o.adapt_sweeps || o.scales_file) {
        const ScaleTable scales = starting_scales(program, o.scales_file, names());
        using Fast = typename decltype(state.fast)::element_type;
        state.fast = std::make_shared<Fast>(make_fast(o.adapt_sweeps.value_or(0), scales));
    }
}

}  // namespace hrm
