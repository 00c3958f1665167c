/*
 * Fills the summary table in parallel and supplies its column headings and row values. Worker
 * threads share one atomic counter of parameter indexes, and each writes only the rows whose index
 * it drew, so the rows need no lock.
 */
#include "table.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace summary {

SummaryTable summarise(const ChainSet& chains, Probabilities probs, int threads) {
    SummaryTable table;
    table.probs = probs;
    // Sized before any thread starts: the workers hold references into rows, which a later resize
    // could invalidate.
    table.rows.resize(chains.nparam());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        MeasureWork w;
        for (std::size_t p = next++; p < chains.nparam(); p = next++) {
            SummaryRow& row = table.rows[p];
            row.variable = chains.params[p].name;
            row.family = chains.params[p].family;
            row.derived = chains.params[p].derived;
            row.m = measure(chains.draws(p, 0), chains.nchain, chains.ndraw, probs, w);
        }
    };
    // The calling thread works too, so n - 1 are spawned. The inner max keeps clamp's upper bound
    // at 1 when there are no parameters.
    const int n = std::clamp(threads, 1, std::max(1, static_cast<int>(chains.nparam())));
    std::vector<std::thread> pool;
    for (int i = 1; i < n; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    return table;
}

std::string quantile_name(double p) {
    // R pastes 100 p with 15 significant digits.
    char buf[40];
    // Fifteen digits hide binary rounding: 0.07 * 100 is slightly above 7 but prints as "q7".
    std::snprintf(buf, sizeof buf, "q%.15g", p * 100.0);
    return buf;
}

std::vector<std::string> column_names(const SummaryTable& table) {
    return {"variable", "mean", "median", "sd", "mad", quantile_name(table.probs.lo), quantile_name(table.probs.hi),
            "rhat", "ess_bulk", "ess_tail", "mcse_mean", "mcse_sd", "mcse_median",
            "mcse_" + quantile_name(table.probs.lo), "mcse_" + quantile_name(table.probs.hi)};
}

// Must keep the order of column_names, less its first entry.
std::vector<double> row_values(const SummaryRow& row) {
    const Measures& m = row.m;
    return {m.mean, m.median, m.sd, m.mad, m.q_lo, m.q_hi, m.rhat, m.ess_bulk, m.ess_tail, m.mcse_mean,
            m.mcse_sd, m.mcse_median, m.mcse_q_lo, m.mcse_q_hi};
}

}  // namespace summary
