/*
 * Compares the posterior sd of parameters that have a normal prior with the sd of that prior, and
 * words a warning where it reaches the share kPriorShare. prior_sd gives the prior's sd and scale
 * by family; on the log scale log_sd works from the kept draws, otherwise the sd already in the
 * table is used. Row p of the table must describe parameter p of the chains, since one index
 * serves both.
 */
#include "prior_width.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../ratermode/tuning.hpp"
#include "printable.hpp"

namespace summary {

namespace {

// The prior sd of a family, and whether it is on the log scale; 0 for a
// family without a normal prior of its own.
double prior_sd(const std::string& family, bool& log_scale) {
    const ratermode::Tuning& t = ratermode::kTuning;
    log_scale = family == "psi" || family == "mode_spread";
    if (family == "beta")
        return std::sqrt(t.location.prior_var);
    if (family == "gamma")
        return std::sqrt(t.steps.step_prior_var);
    if (family == "phi" || family == "psi")
        return std::sqrt(t.raters.prior_var);
    if (family == "mode_shift" || family == "mode_spread")
        return std::sqrt(t.mode_prior_var);
    return 0.0;
}

// The sd (divisor n - 1) of the log of every kept draw of parameter p.
double log_sd(const ChainSet& chains, std::size_t p) {
    double sum = 0.0, sum2 = 0.0;
    long n = 0;
    // The chains are pooled, so chains that disagree widen the sd.
    for (int c = 0; c < chains.nchain; ++c) {
        const double* d = chains.draws(p, c);
        for (long i = 0; i < chains.ndraw; ++i) {
            const double v = std::log(d[i]);
            sum += v;
            sum2 += v * v;
            ++n;
        }
    }
    if (n < 2)
        return NAN;
    const double mean = sum / n;
    // For nearly constant draws, rounding can make the difference slightly negative, and the root
    // would then be NaN.
    return std::sqrt(std::max(0.0, (sum2 - n * mean * mean) / (n - 1)));
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

}  // namespace

std::vector<std::string> prior_width_warnings(const SummaryTable& table, const ChainSet& chains) {
    std::vector<std::string> out;
    const bool labelled = std::any_of(table.rows.begin(), table.rows.end(), [](const SummaryRow& r) { return !r.label.empty(); });
    if (chains.estimator != Estimator::ratermode || !labelled)
        return out;
    for (std::size_t p = 0; p < table.rows.size() && p < chains.nparam(); ++p) {
        const SummaryRow& row = table.rows[p];
        bool log_scale = false;
        const double prior = prior_sd(row.family, log_scale);
        if (prior <= 0.0 || row.derived)
            continue;
        const double sd = log_scale ? log_sd(chains, p) : row.m.sd;
        // Written with ! so that a NaN sd, as log_sd gives for fewer than two draws, is passed
        // over too. With a prior sd of 2 the warning starts at 1.8, reported as 90%.
        if (!(sd >= kPriorShare * prior))
            continue;
        std::string name = row.variable;
        if (!row.label.empty())
            name.append(" (").append(hrm::printable(row.label)).append(")");
        out.push_back("warning: " + name + ": posterior sd " + number(sd) + (log_scale ? " (log scale)" : "") +
                      " is " + number(100.0 * sd / prior) + "% of its prior's " + number(prior) +
                      ": the data say little about it");
    }
    return out;
}

}  // namespace summary
