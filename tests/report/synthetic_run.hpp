// Draw-shaped records for the report tests: AR(1) chains named like the
// rater-mode estimator's parameters, deterministic for a seed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "diagnostics.hpp"
#include "report_page.hpp"
#include "report_stats.hpp"

// Builds an in-memory run for the report tests: named parameters with chains of draws, their
// summaries, and optional examinee scores. make_synthetic_run first generates every parameter's
// draws in a fixed order, then walks them to fill the quantiles, diagnostics and table rows of the
// input, and draws the scores last. A single seeded generator feeds all of it, so a change to one
// count in SyntheticShape shifts the draws of whatever comes after. The names, draws and rows are
// appended, so each call needs a fresh SyntheticRun.
struct SyntheticRun {
    std::vector<std::string> names;
    std::vector<std::vector<std::vector<double>>> draws;  // parameter, chain, draw
    report::ReportScores scores;
    report::ReportInput input;
};

// The defaults give 2 + 10 + 10 + 2*2 + 4 + 4*3 + 5 = 47 parameters, each with 4 chains of 500
// draws.
struct SyntheticShape {
    int chains = 4;
    long kept = 500;
    int raters = 10;
    int items = 4;
    int steps = 3;
    int modes = 2;
    // Sets how many scores are drawn; the theta parameters are chosen by monitored instead.
    int examinees = 300;
    bool constant_rater = false;  // the first rater's shift never moves
    bool with_scores = true;
    int monitored = 0;  // examinees 0 .. monitored-1 in theta; 0: the five fixed ones
};

// Each call takes two generator outputs. The shift leaves 53 bits, and the added 0.5 keeps u1
// above 0, so the logarithm stays finite.
inline double synthetic_normal(std::mt19937_64& g) {
    // Box-Muller on the generator's own bits, so the draws do not depend on
    // the standard library's distribution code.
    const double u1 = (static_cast<double>(g() >> 11) + 0.5) / 9007199254740992.0;
    const double u2 = (static_cast<double>(g() >> 11) + 0.5) / 9007199254740992.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

// Fills run.input from the shape; the spans point into run.draws, so the
// run must stay where it is while the input is used.
inline void make_synthetic_run(SyntheticRun& run, const SyntheticShape& s, std::uint64_t seed = 7) {
    std::mt19937_64 g(seed);
    // Appends one name and its chains together, so names[p] and draws[p] stay matched.
    auto add = [&](const std::string& name, double centre, double sd, double rho, bool positive) {
        run.names.push_back(name);
        std::vector<std::vector<double>> chains(s.chains);
        for (auto& c : chains) {
            double x = synthetic_normal(g) * 2.0;  // a start away from the centre
            c.reserve(s.kept);
            for (long i = 0; i < s.kept; ++i) {
                // The innovation is scaled so that x keeps unit variance: with rho 0.95, 0.9025 +
                // 0.0975 = 1. That lets sd alone set the spread.
                x = rho * x + std::sqrt(1 - rho * rho) * synthetic_normal(g);
                // For a positive parameter the centre is the median and sd is on the log scale.
                c.push_back(positive ? centre * std::exp(sd * x) : centre + sd * x);
            }
        }
        run.draws.push_back(std::move(chains));
    };
    add("pop_var", 1.1, 0.08, 0.5, true);
    add("pop_mean", 0.4, 0.05, 0.5, false);
    for (int k = 0; k < s.raters; ++k)
        add("phi[" + std::to_string(k) + "]", 0.3 * (k % 5) - 0.6, 0.04, 0.95, false);
    for (int k = 0; k < s.raters; ++k)
        add("psi[" + std::to_string(k) + "]", 0.6 + 0.1 * (k % 4), 0.05, 0.9, true);
    // Index 2 is phi[0], since pop_var and pop_mean take 0 and 1, so raters must be at least 1.
    // The draws are overwritten after being generated, which leaves the generator where it would
    // be anyway and the other parameters unchanged.
    if (s.constant_rater)
        for (auto& c : run.draws[2])
            std::fill(c.begin(), c.end(), 0.25);
    for (int m = 1; m <= s.modes; ++m) {
        add("mode_shift[" + std::to_string(m) + "]", 0.1 * m, 0.03, 0.8, false);
        add("mode_spread[" + std::to_string(m) + "]", 1.0 + 0.1 * m, 0.04, 0.8, true);
    }
    for (int q = 0; q < s.items; ++q)
        add("beta[" + std::to_string(q) + "]", 0.5 * q - 0.75, 0.06, 0.6, false);
    for (int q = 0; q < s.items; ++q)
        for (int j = 0; j < s.steps; ++j)
            add("gamma[" + std::to_string(q) + "," + std::to_string(j) + "]", 0.8 * j - 0.8, 0.1, 0.6, false);
    std::vector<int> examinees = {419, 394, 285, 367, 51};
    if (s.monitored > 0) {
        examinees.clear();
        for (int e = 0; e < s.monitored; ++e)
            examinees.push_back(e);
    }
    // The centre follows the index: examinee 394 gets 1.94, while 419 wraps to 19 and gets -1.81.
    for (const int e : examinees)
        add("theta[" + std::to_string(e) + "]", 0.01 * (e % 400) - 2.0, 0.4, 0.3, false);

    report::ReportInput& in = run.input;
    in.run.estimator = "gradex";
    for (int c = 0; c < s.chains; ++c)
        in.run.chains.push_back("chain" + std::to_string(c));
    in.run.sweeps = 2 * s.kept;
    in.run.burn = s.kept;
    in.run.kept = s.kept;
    // Sweeps count from 1 here: with 500 burned, the first kept sweep is 501.
    in.run.first_kept_sweep = s.kept + 1;
    // Each row.values below must list its ten numbers in this order.
    in.table.columns = {"mean", "median", "sd", "mad", "q5", "q95", "rhat", "ess_bulk", "ess_tail", "mcse_mean"};
    for (std::size_t p = 0; p < run.names.size(); ++p) {
        report::ReportParam par;
        par.name = run.names[p];
        for (const auto& c : run.draws[p])
            par.chains.emplace_back(c);
        std::vector<double> sorted = report::pooled_finite(par.chains);
        std::sort(sorted.begin(), sorted.end());
        // With kept at 0 there is nothing to take quantiles of, so they become NaN.
        if (!sorted.empty()) {
            par.q_lo = summary::quantile7(sorted, 0.05);
            par.q25 = summary::quantile7(sorted, 0.25);
            par.median = summary::quantile7(sorted, 0.5);
            par.q75 = summary::quantile7(sorted, 0.75);
            par.q_hi = summary::quantile7(sorted, 0.95);
        } else {
            par.q_lo = par.q25 = par.median = par.q75 = par.q_hi = std::nan("");
        }
        // The diagnostics come from the position, not the draws, so tests can predict them: p = 11
        // gives rhat 1.011 and a warning, p = 13 starts again at 1.0.
        par.rhat = 1.0 + 0.001 * static_cast<double>(p % 13);
        par.ess_bulk = 100.0 * static_cast<double>(s.chains) + static_cast<double>(p);
        par.ess_tail = 90.0 * static_cast<double>(s.chains) + static_cast<double>(p);
        par.rhat_warn = par.rhat > 1.01;
        if (s.constant_rater && p == 2) {
            par.rhat = par.ess_bulk = par.ess_tail = std::nan("");
            par.rhat_warn = false;
        }
        // With 10 raters this marks raters 6 and 9; with 7 the two conditions pick the same one.
        if (par.name == "phi[6]" || par.name == "psi[6]" ||
            par.name == "phi[" + std::to_string(s.raters - 1) + "]" ||
            par.name == "psi[" + std::to_string(s.raters - 1) + "]")
            par.note = "absorbing";
        report::ReportTableRow row;
        row.variable = par.name;
        double sum = 0.0;
        long n = 0;
        for (const auto& c : run.draws[p])
            for (const double v : c) {
                sum += v;
                ++n;
            }
        row.values = {sum / static_cast<double>(n), 0.1, 0.2, 0.3, 0.4, 0.5, par.rhat, par.ess_bulk, par.ess_tail,
                      1.0 / 3.0};
        row.warn = par.rhat_warn;
        in.table.rows.push_back(row);
        in.params.push_back(par);
    }
    if (s.with_scores) {
        // Scores come last in the generator's order, so turning them off leaves the parameter
        // draws as they were. The psd grows away from zero: an eap of 2 gives 0.55.
        for (int e = 0; e < s.examinees; ++e) {
            const double eap = synthetic_normal(g);
            run.scores.eap.push_back(eap);
            run.scores.psd.push_back(0.35 + 0.05 * eap * eap);
        }
        run.scores.reliability = 0.87;
        // The input holds the address of run.scores, so a copy of the run would still point to the
        // original's scores.
        in.scores = &run.scores;
    }
    in.warnings = {"3 of 40 parameters have rhat > 1.01 (worst: phi[3] 1.012)"};
    in.generator = "report tests";
}
