/*
 * Builds the run report's input from the chains, the summary table and the scores, and writes the
 * resulting page. write_report fills one ReportInput in steps: the run's facts, the warnings, a
 * record and a table row for each parameter, then the quartiles on worker threads, the pairs and
 * the scores. The records hold views of the draws and a pointer to the scores, so the objects
 * behind them have to stay in scope until report_page has returned.
 */
#include "report_input.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "report_page.hpp"
#include "report_series.hpp"
#include "report_stats.hpp"
#include "svg_plots.hpp"
#include "warnings.hpp"
#include "worker_pool.hpp"

namespace summary {

namespace {

bool is_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// gradex's raters form two groups (0 to 6, 7 onwards) whose last rater
// absorbs the others' moves; gradex-mc moves each rater alone.
std::string rater_note(const ChainSet& chains, const Parameter& p, long nrater) {
    if (chains.estimator != Estimator::ratermode || p.derived || (p.family != "phi" && p.family != "psi"))
        return "";
    // Skips the family name and the character after it, so phi[6] gives 6. With 10 raters, 6 and 9
    // are the absorbing ones.
    const long k = std::strtol(p.name.c_str() + p.family.size() + 1, nullptr, 10);
    return k == 6 || k == nrater - 1 ? "absorbing" : "";
}

}  // namespace

bool chains_have_scores(const std::vector<std::string>& dirs) {
    if (dirs.empty())
        return false;
    for (const std::string& d : dirs)
        if (!is_file(d + "/scores.out"))
            return false;
    return true;
}

void write_report(hrm::OutFile& out, const ChainSet& chains, const SummaryTable& table,
                  const std::vector<std::string>& warnings, const ScoreTable* scores, int threads,
                  const std::vector<std::pair<std::string, std::string>>& pairs) {
    report::ReportInput in;
    in.run.estimator = estimator_program(chains.estimator);
    in.run.chains = chains.dirs;
    in.run.sweeps = chains.nsweep;
    in.run.burn = chains.burn;
    in.run.thin = chains.thin;
    in.run.kept = chains.ndraw;
    in.run.first_kept_sweep = chains.sweep_of(0);
    in.run.adapt = chains.adapt;
    // The traces show the warm-up too: the chains read again from sweep 1.
    ChainSet whole;
    long step = 0;
    // Set on success alone: with a trace_step of 0 the records get no trace, and the page draws
    // the kept draws instead.
    if (read_whole_chains(chains, report::kTracePoints, threads, whole, step))
        in.run.trace_step = step;
    for (const std::string& w : warnings)
        in.warnings.push_back(w.rfind("warning: ", 0) == 0 ? w.substr(9) : w);
    in.prob_lo = table.probs.lo;
    in.prob_hi = table.probs.hi;
    in.generator = std::string("gradex-summary ") + GRADEX_VERSION;

    const std::vector<std::string> names = column_names(table);
    // The first name heads the variable column, which the page writes itself.
    in.table.columns.assign(names.begin() + 1, names.end());
    const Targets targets;  // the thresholds of the printed warnings
    in.rhat_target = targets.rhat;
    in.ess_per_chain_target = targets.ess_per_chain;
    const long nrater = std::count_if(chains.params.begin(), chains.params.end(),
                                      [](const Parameter& p) { return p.family == "phi" && !p.derived; });
    // Row p of the table describes parameter p of the chains; the double bound keeps both lookups
    // in range.
    for (std::size_t p = 0; p < chains.nparam() && p < table.rows.size(); ++p) {
        const SummaryRow& row = table.rows[p];
        const Measures& m = row.m;
        report::ReportParam par;
        par.name = row.variable;
        par.label = row.label;
        for (int c = 0; c < chains.nchain; ++c)
            par.chains.emplace_back(chains.draws(p, c), static_cast<std::size_t>(chains.ndraw));
        par.q_lo = m.q_lo;
        par.median = m.median;
        par.q_hi = m.q_hi;
        par.rhat = m.rhat;
        par.ess_bulk = m.ess_bulk;
        par.ess_tail = m.ess_tail;
        // A NaN R-hat compares false and so raises no flag.
        par.rhat_warn = m.rhat > targets.rhat;
        // The ESS totals cover all chains, so the target for one chain is multiplied by their
        // number; fmin passes over a single NaN.
        par.ess_warn = std::fmin(m.ess_bulk, m.ess_tail) < targets.ess_per_chain * chains.nchain;
        par.note = rater_note(chains, chains.params[p], nrater);
        if (in.run.trace_step > 0)
            for (int c = 0; c < whole.nchain; ++c)
                par.trace.emplace_back(whole.draws(p, c), static_cast<std::size_t>(whole.ndraw));
        std::string shown = row.variable;  // with the table's name beside it (labels.json)
        if (!row.label.empty())
            shown.append(" ").append(row.label);
        in.table.rows.push_back({shown, row_values(row), par.rhat_warn || par.ess_warn});
        in.params.push_back(std::move(par));
    }
    // The quartiles as the table's quantiles are computed (NA when a draw is
    // not finite), parameters on worker threads.
    in.threads = std::max(1, threads);
    hrm::WorkerPool pool;
    hrm::start_workers(pool, std::min(in.threads, std::max(1, static_cast<int>(in.params.size()))));
    // Each index touches its own record and in.params no longer grows, so the workers need no
    // lock.
    hrm::for_blocks(pool, static_cast<int>(in.params.size()), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            report::ReportParam& par = in.params[static_cast<std::size_t>(i)];
            std::vector<double> pooled = report::pooled_finite(par.chains);
            // pooled_finite drops values that are not finite, so with 4 chains of 1000 draws one
            // NaN leaves 3999 of 4000 and both quartiles become NaN.
            const bool all_finite = pooled.size() == static_cast<std::size_t>(chains.nchain) * chains.ndraw;
            par.q25 = all_finite ? report::quantile7_select(pooled, 0.25) : std::nan("");
            par.q75 = all_finite ? report::quantile7_select(pooled, 0.75) : std::nan("");
        }
    });

    std::vector<std::vector<double>> levels;
    pair_series(chains, pairs, levels, in.pairs);

    // Declared outside the branch because in.scores keeps its address until the page is built.
    report::ReportScores score_records;
    if (scores != nullptr) {
        for (const PooledScore& s : scores->rows) {
            score_records.eap.push_back(s.eap);
            score_records.psd.push_back(s.psd);
        }
        score_records.reliability = scores->reliability;
        in.scores = &score_records;
    }
    hrm::put(out, report::report_page(in));
}

}  // namespace summary
