/*
 * Writes a run's log and draws: check_run_files tests the folder, create_run_files opens the files
 * and writes the log's head, the sweeps then add their lines, and write_run_end finishes and
 * closes everything. All of them work on one RunFiles, which also carries the start time and the
 * monitored examinees from creation to the end of the run.
 */
#include "draw_files.hpp"

#include "adapt.hpp"
#include "fast_sweep.hpp"
#include "nuts_mode.hpp"

#include <string>
#include <utility>

#include "draw_lines.hpp"
#include "log_head.hpp"
#include "name_files.hpp"
#include "output_files.hpp"
#include "run_end.hpp"

namespace mixed {

using namespace hrm;

void write_run_summary(OutFile& out, const RunSize& size) {
    write_summary_head(out, size.filename, size.nresp);
    put_line(out, size.nmc, " Multiple Choice and");
    put_line(out, size.nquest, " CR Questions by");
    put_line(out, size.nrater, " Raters scored");
    for (int n : size.ncat) {
        // Scores count from 0, so an item with 5 categories is shown as 0-4.
        put_line(out, "0-", n - 1);
    }
    put_line(out, "design matrix:  ", size.drow, " rows x ", size.dcol, " columns");
    put_line(out, size.nsim, " Simulations");
    if (size.table)
        for (const std::string& line : coding_lines(*size.table))
            put_line(out, line);
}

void check_run_files(const RunSize&, const RunPlan& plan) {
    // These names repeat the list in create_run_files; a file added there but not here would be
    // created without having been checked first.
    check_run_folder(kProgram, plan, {"log.out", "eta.out", "tau.out", "theta.out", "gamma.out", "beta.out", "mu_sig.out"});
}

RunFiles create_run_files(const RunSize& size, std::time_t start, const RunPlan& plan) {
    RunFiles f;
    f.start = start;
    create_run_outputs(kProgram, plan,
                       {{&f.log, "log.out"},
                        {&f.eta, "eta.out"},
                        {&f.tau, "tau.out"},
                        {&f.theta, "theta.out"},
                        {&f.gamma, "gamma.out"},
                        {&f.beta, "beta.out"},
                        {&f.mu_sig, "mu_sig.out"}},
                       f.extras);
    // Stands in for the item names when no answer table was read, as the positional files carry
    // none.
    const std::vector<std::string> no_items;
    NamedRun named = write_name_files(kProgram, plan.folder, size.table.get(),
                                      size.tables ? size.tables->answers.items.names : no_items, size.monitored,
                                      kMixedFormat.monitored);
    f.monitored = std::move(named.monitored);
    f.table = std::move(named.table);
    // Standard output is none of gradex-mc's run files: a failed write of the
    // adaptation line ends the run here.
    OutFile terminal = stream_out(plan.terminal, "standard output");
    // The summary is handed over as a callback, so write_log_head decides where in the head it
    // goes.
    write_log_head(f.log, terminal, start, plan, [&](OutFile& log) { write_run_summary(log, size); });
    stop_on_write_failure(kProgram, {&terminal});
    return f;
}

void write_regression(RunFiles& files, const RegressionDraw& r) {
    // One index runs over both coefficient vectors, so tau must hold at least as many as eta.
    // Three design columns give lines of four numbers, the variance last.
    for (std::size_t i = 0; i < r.eta.size(); ++i) {
        put_all(files.eta, r.eta[i], " ");
        put_all(files.tau, r.tau[i], " ");
    }
    put_line(files.eta, r.eta_var);
    put_line(files.tau, r.tau_var);
}

void stop_if_write_failed(const RunFiles& f) {
    stop_on_write_failure(kProgram,
                          {&f.log, &f.eta, &f.tau, &f.theta, &f.gamma, &f.beta, &f.mu_sig, &f.extras.nuts});
}

void write_run_end(RunFiles& f, const SamplerState& state, const RunPlan& plan, RunMonitor& monitor,
                   RunRecord record) {
    record.table = f.table;
    // Without this state the record keeps the divergence counts it came with.
    if (state.nuts) {
        record.divergences = state.nuts->chain.divergences;
        record.warmup_divergences = state.nuts->chain.warmup_divergences;
    }
    end_run(kProgram, f.log, f.start, state.fast ? &state.fast->scales : nullptr, plan, monitor, f.extras,
            std::move(record), &f.log, &f.eta, &f.tau, &f.theta, &f.gamma, &f.beta, &f.mu_sig);
}

}  // namespace mixed
