/*
 * Builds the series the run report draws beyond the kept draws, from chain sets addressed by
 * column index and chain. Parameters are found by name, then handed on as spans that borrow the
 * chain set's storage. Only averaged series are computed, and those live in the caller's level, so
 * the chain set and level must both outlive the pairs. The second reading of the chains fills a
 * chain set of its own and counts only if its columns match the kept ones.
 */
#include "report_series.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace summary {

namespace {

// Linear search; the first match wins and -1 means absent, so callers test the sign before casting
// to an index.
long index_of(const ChainSet& chains, const std::string& name) {
    for (std::size_t p = 0; p < chains.nparam(); ++p)
        if (chains.params[p].name == name)
            return static_cast<long>(p);
    return -1;
}

std::vector<std::span<const double>> spans_of(const ChainSet& chains, std::size_t p) {
    std::vector<std::span<const double>> s;
    for (int c = 0; c < chains.nchain; ++c)
        s.emplace_back(chains.draws(p, c), static_cast<std::size_t>(chains.ndraw));
    return s;
}

// The per-draw mean of the columns, one vector per chain appended to level.
std::vector<std::span<const double>> mean_of(const ChainSet& chains, const std::vector<std::size_t>& cols,
                                             std::vector<std::vector<double>>& level) {
    std::vector<std::span<const double>> s;
    // cols must not be empty, since the sums are divided by its size; pair_series checks this
    // before calling.
    for (int c = 0; c < chains.nchain; ++c) {
        std::vector<double> m(static_cast<std::size_t>(chains.ndraw), 0.0);
        for (const std::size_t p : cols)
            for (long i = 0; i < chains.ndraw; ++i)
                m[static_cast<std::size_t>(i)] += chains.draws(p, c)[i];
        for (double& v : m)
            v /= static_cast<double>(cols.size());
        level.push_back(std::move(m));
    }
    // This call's vectors are the last nchain of level: with 4 chains, a second call finds 8
    // entries and takes 4 to 7.
    for (int c = 0; c < chains.nchain; ++c)
        s.emplace_back(level[level.size() - static_cast<std::size_t>(chains.nchain) + static_cast<std::size_t>(c)]);
    return s;
}

}  // namespace

// In "gamma[1,3],phi[2]" the comma at 7 has depth 1 and is passed over, the one at 10 has depth 0
// and splits. pair is overwritten even when an empty side makes the result false.
bool split_pair(const std::string& text, NamedPair& pair) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        depth += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
        if (text[i] == ',' && depth == 0) {
            pair = {text.substr(0, i), text.substr(i + 1)};
            return !pair.first.empty() && !pair.second.empty();
        }
    }
    return false;
}

std::string unknown_pair_name(const std::vector<NamedPair>& pairs, const ChainSet& chains) {
    for (const NamedPair& p : pairs)
        for (const std::string* name : {&p.first, &p.second})
            if (index_of(chains, *name) < 0)
                return *name;
    return "";
}

bool read_whole_chains(const ChainSet& kept, std::size_t max_points, int threads, ChainSet& whole, long& step) {
    if (kept.burn == 0 && kept.adapt == 0)
        return false;
    const long points = static_cast<long>(std::max<std::size_t>(max_points, 2));
    // Division rounded up: 1000 sweeps at 300 points give step 4, hence 250 points, where rounding
    // down would give 334. The outer max keeps the step at 1 when there are no sweeps.
    step = std::max(1L, (kept.nsweep + points - 1) / points);
    ReadRequest again;
    again.dirs = kept.dirs;
    again.burn = 0;
    again.thin = step;
    again.threads = threads;
    if (read_chain_set(again, whole).status != 0)
        return false;
    add_contrasts(whole);
    // The same columns and sweeps as the kept draws, or none at all.
    if (whole.nparam() != kept.nparam() || whole.nsweep != kept.nsweep || whole.nchain != kept.nchain)
        return false;
    // Names must agree position by position, so that one index means the same parameter in both
    // sets.
    for (std::size_t p = 0; p < kept.nparam(); ++p)
        if (whole.params[p].name != kept.params[p].name)
            return false;
    return true;
}

void pair_series(const ChainSet& chains, const std::vector<NamedPair>& named, std::vector<std::vector<double>>& level,
                 std::vector<report::ReportPair>& pairs) {
    // Room for the two mean_of calls below, nchain vectors each, counting on level being empty on
    // entry; another averaged series needs a larger reserve.
    level.reserve(2 * static_cast<std::size_t>(chains.nchain));  // the spans stay valid
    if (chains.estimator == Estimator::ratermode) {
        const long mean = index_of(chains, "pop_mean");
        for (std::size_t p = 0; mean >= 0 && p < chains.nparam(); ++p)
            if (chains.params[p].family == "mode_shift")
                pairs.push_back({"pop_mean", chains.params[p].name, spans_of(chains, static_cast<std::size_t>(mean)),
                                 spans_of(chains, p)});
    } else {
        std::vector<std::size_t> shifts, locations;
        std::map<long, int> steps;  // item: its steps
        for (const Parameter& p : chains.params)
            if (p.family == "gamma")
                ++steps[std::strtol(p.name.c_str() + 6, nullptr, 10)];
        for (std::size_t p = 0; p < chains.nparam(); ++p) {
            const Parameter& par = chains.params[p];
            if (par.family == "phi" && !par.derived)
                shifts.push_back(p);
            if (par.family == "beta" && steps[std::strtol(par.name.c_str() + 5, nullptr, 10)] > 1)
                locations.push_back(p);
        }
        // Both lists must hold something, as mean_of divides by their size.
        if (!shifts.empty() && !locations.empty()) {
            report::ReportPair r{"mean phi", "mean rated beta", {}, {}};
            r.x = mean_of(chains, shifts, level);
            r.y = mean_of(chains, locations, level);
            pairs.push_back(std::move(r));
        }
    }
    for (const NamedPair& n : named) {
        const long x = index_of(chains, n.first), y = index_of(chains, n.second);
        // A name without a column drops its pair silently; unknown_pair_name is the way to report
        // it.
        if (x >= 0 && y >= 0)
            pairs.push_back({n.first, n.second, spans_of(chains, static_cast<std::size_t>(x)),
                             spans_of(chains, static_cast<std::size_t>(y))});
    }
}

}  // namespace summary
