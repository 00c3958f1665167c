// The run of an estimator, the same for every estimator: read the command
// line, print the run summary, set up (every input checked, the first
// random draws), create the output files, sweep, report. Each estimator
// provides, in its own namespace and for its own RunSize, Run and RunFiles,
// the functions called below; they are found by argument-dependent lookup:
//   void write_run_summary(OutFile&, const RunSize&);
//   void check_run_files(const RunSize&, const RunPlan&);
//   void require_memory_for(const RunSize&);
//   void set_up_run(const RunSize&, Run&);
//   RunFiles create_run_files(const RunSize&, std::time_t start, const RunPlan&);
//   void sweep(int it, const RunSize&, const Data&, State&, RunFiles&);
//   void stop_if_write_failed(const RunFiles&);
//   void write_run_end(RunFiles&, const State&, const RunPlan&, RunMonitor&, RunRecord);
// Between sweeps the run counts every examinee's score (--scores), redraws
// the progress line and, after SIGINT or SIGTERM, stops on the whole sweep
// with status 130 or 143.
#pragma once

#include <ctime>

#include "cli.hpp"
#include "output_files.hpp"
#include "run_control.hpp"
#include "std_streams.hpp"
#include "text_io.hpp"
#include "variants.hpp"

namespace hrm {

// A run in memory: the storage that owns every matrix and step vector (its
// assertion naming the estimator's record header), the data, the state.
template <typename Data, typename State, const EstimatorVariant& variant>
struct EstimatorRun {
    static constexpr const EstimatorVariant& kVariant = variant;
    Storage storage{variant.storage_site};
    Data data;
    State state;
};

// What the run options make of the run: folder, seed and chain, extras.
inline RunPlan estimator_plan(const RunOptions& options, const EstimatorVariant& variant) {
    return plan_run(options, variant.folder, variant.seed);
}

template <typename Run, typename RunSize>
int run_estimator(const char* program, RunSize (*parse_command_line)(int, char**), int argc, char** argv) {
    ensure_std_streams_open();                            // a closed descriptor 0-2 must not become an output file
    const RunSize size = parse_command_line(argc, argv);  // usage and status 99, options and counts refused
    const RunPlan plan = estimator_plan(size.options, Run::kVariant);  // folder, seed and chain, extra files
    check_run_files(size, plan);                          // every output creatable, before the summary
    const std::time_t start = std::time(nullptr);
    OutFile terminal = stream_out(stdout, "standard output");
    write_run_summary(terminal, size);
    stop_on_write_failure(program, {&terminal});
    require_memory_for(size);  // a short input found short, then a run too large for the memory refused
    Run run;
    set_up_run(size, run);                             // every input check, the first random draws
    auto files = create_run_files(size, start, plan);  // the output files (--out DIR made) and the log head
    RunMonitor monitor = start_monitor(plan, size.nsim, size.nresp);  // scores, progress, signals
    for (int it = 0; it < size.nsim; ++it) {
        sweep(it, size, run.data, run.state, files);
        stop_if_write_failed(files);
        if (!after_sweep(monitor, it, run.state.par.theta.data()))
            break;  // SIGINT or SIGTERM: stop on a whole sweep
    }
    // The estimator's summary, the run time, scores.out and run.json.
    write_run_end(files, run.state, plan, monitor, run_record(program, argc, argv, plan, monitor, start));
    return run_status(monitor);  // 0, or 130 / 143 after a signal
}

}  // namespace hrm
