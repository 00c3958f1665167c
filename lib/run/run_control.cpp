/*
 * Carries a run from its parsed options to its exit status. The options become a RunPlan, which
 * decides the folder, the random stream and the optional output files; the folder can be checked
 * without creating anything, and the outputs are then created together. During sampling a
 * RunMonitor gathers scores, progress and any signal after each sweep. At the close these are
 * written to the log and the run record, so an interrupted run still leaves its results and is
 * told apart by its status.
 */
#include "run_control.hpp"

#include <csignal>

#include "cli.hpp"
#include "draw_lines.hpp"
#include "interrupt.hpp"
#include "output_files.hpp"
#include "output_folder.hpp"
#include "stream_jump.hpp"

namespace hrm {

RunPlan plan_run(const RunOptions& options, const char* default_folder, DefaultSeed default_seed) {
    RunPlan plan;
    plan.folder = options.out_dir.value_or(default_folder);
    // A folder is created only when the user named it; the default folder must already exist.
    plan.make_folder = options.out_dir.has_value();
    plan.record = options.out_dir.has_value();
    plan.chain = options.chain.value_or(0);
    plan.seed = options.seed ? static_cast<std::uint64_t>(*options.seed) : default_seed.state;
    // Set even when seeds below is false, in which case seed_generator does not apply it.
    plan.start_state = chain_start(plan.seed, plan.chain);
    // An unseeded program keeps its stream unless a seed or chain is asked for.
    plan.seeds = default_seed.seeds || options.seed.has_value() || plan.chain != 0;
    plan.scores_burnin = options.scores_burnin;
    plan.quiet = options.quiet;
    plan.threads = options.threads.value_or(1);
    // Either option turns this on, so a scales file alone gives fast with 0 adaptation sweeps.
    plan.fast = options.adapt_sweeps.has_value() || options.scales_file.has_value();
    plan.adapt_sweeps = options.adapt_sweeps.value_or(0);
    plan.scales_file = options.scales_file;
    plan.nuts = options.sampler.has_value();
    plan.warmup = plan.nuts ? options.warmup_sweeps.value_or(kDefaultNutsWarmup) : 0;
    return plan;
}

void seed_generator(const RunPlan& plan) {
    if (plan.seeds)
        set_drand48_state(plan.start_state);
}

void prepare_folder(const char* program, const RunPlan& plan) {
    if (plan.make_folder)
        make_output_folder(program, plan.folder);
    else if (!is_directory(plan.folder))
        fail(program, kExitOutputOpen, plan.folder + ": no such directory (create it before the run)");
}

std::string run_path(const RunPlan& plan, const char* name) { return output_path(plan.folder, name); }

void check_run_folder(const char* program, const RunPlan& plan, std::initializer_list<const char*> draw_files) {
    if (!is_directory(plan.folder)) {
        // A folder still to be made holds no files to test, and making it is left to
        // prepare_folder.
        if (plan.make_folder)
            return;
        fail(program, kExitOutputOpen, plan.folder + ": no such directory (create it before the run)");
    }
    for (const char* name : draw_files)
        require_creatable(program, run_path(plan, name));
    if (plan.scores_burnin)
        require_creatable(program, run_path(plan, kScoresFile));
    if (plan.record)
        require_creatable(program, run_path(plan, kRunRecordFile));
    if (plan.nuts)
        require_creatable(program, run_path(plan, kNutsOutFile));
}

void create_run_outputs(const char* program, const RunPlan& plan, std::initializer_list<RunFile> files,
                        RunExtras& extras) {
    // The folder comes first, because the paths below lie in it.
    prepare_folder(program, plan);
    std::vector<OutputSpec> outputs;
    for (const RunFile& f : files)
        outputs.push_back({f.file, run_path(plan, f.name)});
    // The conditions for scores and record must match those in write_run_close, which writes to
    // these files under the same tests.
    if (plan.scores_burnin)
        outputs.push_back({&extras.scores, run_path(plan, kScoresFile)});
    if (plan.record)
        outputs.push_back({&extras.record, run_path(plan, kRunRecordFile)});
    if (plan.fast)
        outputs.push_back({&extras.scales, run_path(plan, kScalesFile)});
    if (plan.nuts)
        outputs.push_back({&extras.nuts, run_path(plan, kNutsOutFile)});
    create_outputs(program, outputs.data(), static_cast<int>(outputs.size()));
}

RunMonitor start_monitor(const RunPlan& plan, int nsim, int nexaminee) {
    RunMonitor m;
    m.nsim = nsim;
    m.keep_scores = plan.scores_burnin.has_value();
    // scores_burnin is read only under keep_scores, since it is empty when scores are not kept.
    if (m.keep_scores)
        m.scores = start_scores(nexaminee, *plan.scores_burnin);
    m.progress = start_progress(nsim, plan.quiet);
    return m;
}

// Belongs before create_run_outputs: its message promises that no output file has been touched.
void stop_if_interrupted(const char* program) {
    const int signal = interrupt_signal();
    if (signal != 0)
        fail(program, interrupt_status(signal),
             std::string("stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                 " before any output file was created or emptied");
}

bool after_sweep(RunMonitor& m, int sweep, const double* theta) {
    if (m.keep_scores)
        add_sweep(m.scores, sweep, theta);
    // sweep counts from 0, so after sweep 119 there are 120 done.
    m.done = sweep + 1;
    show_progress(m.progress, m.done);
    // Looked at only once the sweep is counted and its scores added, so a signal never leaves a
    // sweep half recorded. False tells the caller to stop.
    m.signal = interrupt_signal();
    return m.signal == 0;
}

// Copies the sweep count and the signal from the monitor, so it has to be called after the last
// sweep.
RunRecord run_record(const char* program, int argc, char** argv, const RunPlan& plan, const RunMonitor& monitor,
                     std::time_t start) {
    RunRecord r;
    r.program = program;
    r.version = GRADEX_VERSION;
    r.command_line.assign(argv, argv + argc);
    r.seed = plan.seed;
    r.chain = plan.chain;
    r.start_state = plan.start_state;
    r.start_time = start;
    r.end_time = std::time(nullptr);
    r.sweeps_planned = monitor.nsim;
    r.sweeps_done = monitor.done;
    r.interrupted_by = monitor.signal;
    r.scores_burnin = plan.scores_burnin;
    if (plan.fast)
        r.adaptation_sweeps = plan.adapt_sweeps;
    // Placed after the fast case so that the warmup length prevails if both are set.
    if (plan.nuts) {
        r.adaptation_sweeps = plan.warmup;
        r.sampler = "nuts";
    }
    return r;
}

void write_run_close(OutFile& log, std::time_t start, int precision, const RunPlan& plan, RunMonitor& monitor,
                     RunExtras& extras, RunRecord record) {
    // The progress line is erased before the closing output, so that later messages do not run
    // into it.
    end_progress(monitor.progress);
    if (monitor.signal != 0)
        put_all(log, "Run interrupted after ", monitor.done, " sweeps by ",
                monitor.signal == SIGINT ? "SIGINT" : "SIGTERM", ". ");
    write_run_time_line(log, start, precision);
    // Replaces the time set in run_record, so that the record covers the run up to its close.
    // record is a copy, and the caller's stays unchanged.
    record.end_time = std::time(nullptr);
    if (plan.scores_burnin)
        write_scores(extras.scores, monitor.scores);
    if (plan.record)
        write_run_record(extras.record, record);
}

int run_status(const RunMonitor& monitor) { return monitor.signal != 0 ? interrupt_status(monitor.signal) : kExitOk; }

}  // namespace hrm
