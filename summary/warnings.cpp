/*
 * Turns the measures of a finished summary table into warning lines. One pass over the rows
 * collects the parameters that miss the R-hat or effective sample size target, and each non-empty
 * list becomes one line with a count, the worst three and a suggested number of sweeps. A second
 * pass pairs each phi_c row with its raw phi row and reports those where only the raw one fails.
 * The targets and the chain and sweep counts come from the caller; nothing is kept between calls.
 */
#include "warnings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace summary {

namespace {

std::string fixed(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Rounded up to two significant digits, so that a suggestion does not
// pretend to precision.
long round_up_2(double v) {
    // Zero, negative, NaN and infinite values give 0, since the logarithm and the cast below need
    // a positive finite number.
    if (!(v > 0.0) || !std::isfinite(v))
        return 0;
    // For 1234 the scale is 100, so 12.34 rounds up to 13 and gives 1300. The exponent stops at 0,
    // so 7.2 becomes 8, a whole number.
    const double scale = std::pow(10.0, std::max(0.0, std::floor(std::log10(v)) - 1.0));
    return static_cast<long>(std::ceil(v / scale) * scale);
}

// Takes its own copy of the list to sort, leaving the caller's in table order. Set largest when
// high values are bad, as for R-hat, and clear it for sample sizes.
std::string worst_three(std::vector<std::pair<double, std::string>> v, bool largest, int decimals) {
    std::sort(v.begin(), v.end(), [&](const auto& a, const auto& b) {
        return largest ? a.first > b.first : a.first < b.first;
    });
    std::string s;
    for (std::size_t i = 0; i < v.size() && i < 3; ++i) {
        s += i == 0 ? "" : ", ";
        s += v[i].second + " " + fixed(v[i].first, decimals);
    }
    return s;
}

}  // namespace

std::vector<std::string> convergence_warnings(const SummaryTable& table, const ChainSet& chains, Targets targets) {
    std::vector<std::string> out;
    const std::size_t total = table.rows.size();
    std::vector<std::pair<double, std::string>> bad_rhat;
    std::vector<std::pair<double, std::string>> bad_ess;
    // The table's ESS covers all chains together, so the target per chain is scaled up: 100 a
    // chain with 4 chains means 400.
    const double ess_target = targets.ess_per_chain * chains.nchain;
    for (const SummaryRow& row : table.rows) {
        const Measures& m = row.m;
        // A NaN R-hat compares false, so such a parameter is not counted.
        if (m.rhat > targets.rhat)
            bad_rhat.emplace_back(m.rhat, row.variable);
        // If both are NaN the result is NaN and the parameter is left out of the list.
        const double ess = std::fmin(m.ess_bulk, m.ess_tail);  // fmin skips an NA
        if (ess < ess_target)
            bad_ess.emplace_back(ess, row.variable);
    }
    const std::string of = " of " + std::to_string(total) + " parameters";
    if (!bad_rhat.empty()) {
        // (R-hat^2 - 1) shrinks about as 1 / (sweeps) while the chains explore.
        double factor = 1.0;
        // The parameter furthest off sets the factor. An R-hat of 1.05 against 1.01 gives 0.1025 /
        // 0.0201, about 5.1, so 1000 sweeps become a suggestion of 5100.
        for (const auto& [r, name] : bad_rhat)
            factor = std::max(factor, (r * r - 1.0) / (targets.rhat * targets.rhat - 1.0));
        out.push_back("warning: " + std::to_string(bad_rhat.size()) + of + " have rhat > " + fixed(targets.rhat, 2) +
                      " (worst: " + worst_three(bad_rhat, true, 3) + "); roughly " +
                      std::to_string(round_up_2(factor * static_cast<double>(chains.nsweep))) +
                      " sweeps a chain might bring them below " + fixed(targets.rhat, 2) +
                      ", if the chains are exploring one mode");
    }
    if (!bad_ess.empty()) {
        double worst = ess_target;
        for (const auto& [e, name] : bad_ess)
            worst = std::min(worst, e);
        // Takes ESS to grow in proportion to the sweeps: a worst of 80 against 400 asks for 5
        // times as many. The floor of 1 bounds the factor and avoids dividing by zero.
        const double factor = ess_target / std::max(worst, 1.0);
        // The ESS figures are of all chains together; the target is said both ways.
        const std::string below =
            chains.nchain > 1 ? fixed(ess_target, 0) + " in all, " + fixed(targets.ess_per_chain, 0) +
                                    " a chain (worst, all " + std::to_string(chains.nchain) + " chains together: "
                              : fixed(ess_target, 0) + " (worst: ";
        out.push_back("warning: " + std::to_string(bad_ess.size()) + of + " have ess_bulk or ess_tail below " +
                      below + worst_three(bad_ess, false, 0) +
                      "); about " + std::to_string(round_up_2(factor * static_cast<double>(chains.nsweep))) +
                      " sweeps a chain would reach " + fixed(targets.ess_per_chain, 0) + " a chain");
    }
    // Raw parameters that fail while their contrast passes: phi[k] against phi_c[k].
    std::map<std::string, double> rhat_of;
    // Filled from the whole table first, so a pair is found whichever of its rows comes first.
    for (const SummaryRow& row : table.rows)
        rhat_of[row.variable] = row.m.rhat;
    std::vector<std::string> pairs;
    for (const SummaryRow& row : table.rows) {
        if (!row.derived || row.family != "phi_c")
            continue;
        // Drops the five characters of "phi_c" and keeps the index: phi_c[3] looks up phi[3].
        const std::string raw = "phi" + row.variable.substr(5);
        const auto it = rhat_of.find(raw);
        // A raw parameter absent from the table is passed over, and a NaN on either side fails its
        // comparison, so no pair is reported.
        if (it != rhat_of.end() && it->second > targets.rhat && row.m.rhat <= targets.rhat)
            pairs.push_back(raw + " " + fixed(it->second, 3) + " but " + row.variable + " " + fixed(row.m.rhat, 3));
    }
    if (!pairs.empty()) {
        std::string list;
        // Names the first three pairs in table order, not the worst three.
        for (std::size_t i = 0; i < pairs.size() && i < 3; ++i) {
            list += i == 0 ? "" : ", ";
            list += pairs[i];
        }
        out.push_back("warning: " + std::to_string(pairs.size()) +
                      " rater shifts fail rhat while their contrasts pass (" + list +
                      "): the common level of the shifts is weakly identified; read phi_c");
    }
    return out;
}

}  // namespace summary
