/*
 * Opens the run's output files, writes the summary that heads the log, and closes the run with the
 * acceptance rates. check_run_files only tests the folder and the names, create_run_files then
 * opens the files and hands them over in a RunFiles, and the sweeps write through that. At the end
 * write_run_end completes the run record and passes it on with the files.
 */
#include "draw_files.hpp"

#include "adapt.hpp"
#include "fast_sweep.hpp"
#include "nuts_sweep.hpp"

#include <string>
#include <utility>

#include "draw_lines.hpp"
#include "log_head.hpp"
#include "name_files.hpp"
#include "output_files.hpp"
#include "rater_group_choice.hpp"
#include "run_end.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// Entries before from are skipped, which lets the mode counts leave out mode 0. Counts 0, 30 and
// 45 with from 1 over 100 sweeps give 0.30 and 0.45.
std::vector<double> rates(const std::vector<int>& moves, int from, int nsim) {
    std::vector<double> r;
    for (std::size_t i = static_cast<std::size_t>(from); i < moves.size(); ++i)
        r.push_back(static_cast<double>(moves[i]) / nsim);
    return r;
}

void put_rates(OutFile& o, const std::vector<double>& rates) {
    for (const double r : rates) {
        put_all(o, r, "  ");
    }
    end_line(o);
}

}  // namespace

void write_run_summary(OutFile& out, const RunSize& size) {
    write_summary_head(out, size.filename, size.nresp);
    put_line(out, size.nquest, " Questions by");
    put_line(out, size.nrater, " Raters scored");
    put_line(out, "in ", size.nmode, " Modes");
    // One line per item with its score range: an item of 5 categories prints 0-4.
    for (int n : size.ncat) {
        put_line(out, "0-", n - 1);
    }
    put_line(out, size.nsim, " Simulations");
    if (size.table)
        for (const std::string& line : coding_lines(*size.table))
            put_line(out, line);
    if (size.group_lasts)
        put_line(out, groups_line(*size.group_lasts, size.nrater));
}

void check_run_files(const RunSize&, const RunPlan& plan) {
    // The names must match those opened in create_run_files, or a file would be opened without
    // having been checked here.
    check_run_folder(kProgram, plan, {"log.out", "theta.out", "gamma.out", "beta.out", "mu_sig_rater.out", "mode.out"});
}

RunFiles create_run_files(const RunSize& size, std::time_t start, const RunPlan& plan) {
    RunFiles f;
    f.start = start;
    f.out = stream_out(plan.terminal, "standard output");
    create_run_outputs(kProgram, plan,
                       {{&f.log, "log.out"},
                        {&f.theta, "theta.out"},
                        {&f.gamma, "gamma.out"},
                        {&f.beta, "beta.out"},
                        {&f.mu_sig_rater, "mu_sig_rater.out"},
                        {&f.mode, "mode.out"}},
                       f.extras);
    NamedRun named =
        write_name_files(kProgram, plan.folder, size.table.get(), {}, size.monitored, kRaterMode.monitored);
    f.monitored = std::move(named.monitored);
    f.table = std::move(named.table);
    write_log_head(f.log, f.out, start, plan, [&](OutFile& log) { write_run_summary(log, size); });
    return f;
}

void stop_if_write_failed(const RunFiles& f) {
    stop_on_write_failure(kProgram,
                          {&f.log, &f.theta, &f.gamma, &f.beta, &f.mu_sig_rater, &f.mode, &f.out, &f.extras.nuts});
}

void write_run_end(RunFiles& f, const SamplerState& state, const RunPlan& plan, RunMonitor& monitor,
                   RunRecord record) {
    record.table = f.table;
    const MoveCounts& moves = state.counts;
    // The order of this list is also the order of the groups on standard output. The rates divide
    // by the sweeps done, not by the number asked for.
    record.acceptance = {{"phi", rates(moves.phi, 0, monitor.done)},
                         {"psi", rates(moves.psi, 0, monitor.done)},
                         {"mode shift", rates(moves.shift, 1, monitor.done)},
                         {"mode spread", rates(moves.spread, 1, monitor.done)}};
    for (std::size_t g = 0; g < record.acceptance.size(); ++g) {
        // put_rates has already ended its own line, so this leaves an empty line between groups
        // and none after the last.
        if (g > 0)
            end_line(f.out);
        put_rates(f.out, record.acceptance[g].rates);
    }
    if (state.nuts) {
        record.divergences = state.nuts->chain.divergences;
        record.warmup_divergences = state.nuts->chain.warmup_divergences;
    }
    // The record is moved away here, so its table, rates and divergences must be filled in above.
    end_run(kProgram, f.log, f.start, state.fast ? &state.fast->scales : nullptr, plan, monitor, f.extras,
            std::move(record), &f.log, &f.theta, &f.gamma, &f.beta, &f.mu_sig_rater, &f.mode, &f.out);
}

}  // namespace ratermode
