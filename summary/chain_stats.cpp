/*
 * Computes diagnostics for draws held as one sequence per chain: rank histograms over the pooled
 * draws, autocorrelations within a chain, the correlation of two quantities and a test for
 * constancy. The functions share no state and can be called in any order. Input that gives no
 * meaningful answer is reported through the result, as an empty vector, NaN or false, so callers
 * have to check for these.
 */
#include "chain_stats.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "autocorr.hpp"

namespace report {

std::vector<std::vector<long>> rank_counts(const Chains& chains, int bins) {
    std::vector<double> pooled;
    std::vector<int> chain_of;
    for (std::size_t c = 0; c < chains.size(); ++c)
        for (const double v : chains[c]) {
            // A NaN would break the ordering the sort relies on and, being unequal to itself,
            // would keep the tie loop below from advancing.
            if (!std::isfinite(v))
                return {};
            pooled.push_back(v);
            chain_of.push_back(static_cast<int>(c));
        }
    const std::size_t n = pooled.size();
    if (n == 0 || bins < 1)
        return {};
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return pooled[a] < pooled[b]; });
    std::vector<std::vector<long>> counts(chains.size(), std::vector<long>(static_cast<std::size_t>(bins), 0));
    // Each pass handles one run of equal values, i to j - 1, and gives it one average rank. Chains
    // {1, 2} and {2, 3} with 2 bins have ranks 1, 2.5, 2.5, 4 and bins 0, 0, 0, 1, so the counts
    // are {2, 0} and {1, 1}.
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j < n && pooled[order[j]] == pooled[order[i]])
            ++j;
        const double rank = 0.5 * (static_cast<double>(i + 1) + static_cast<double>(j));  // average, from 1
        const auto bin = std::min<long>(bins - 1, static_cast<long>((rank - 1.0) * bins / static_cast<double>(n)));
        for (std::size_t k = i; k < j; ++k)
            ++counts[static_cast<std::size_t>(chain_of[order[k]])][static_cast<std::size_t>(bin)];
        i = j;
    }
    return counts;
}

std::vector<std::vector<double>> chain_autocorrelations(const Chains& chains, long max_lag) {
    std::vector<std::vector<double>> out(chains.size());
    const hrm::AutocorrWorkPtr work = hrm::make_autocorr_work();
    std::vector<double> acov;
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const std::span<const double> x = chains[c];
        // A chain skipped here or below keeps its empty entry, so out[c] still belongs to chain c.
        if (x.size() < 2 || !std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); }))
            continue;
        hrm::autocovariance(x.data(), static_cast<long>(x.size()), acov, *work);
        // Written as a negation so that a NaN variance is skipped along with zero, before it
        // becomes the divisor.
        if (!(acov[0] > 0.0))
            continue;
        // A chain of n draws has lags up to n - 1: 5 draws with max_lag 10 give five values, the
        // first of them 1.
        const long lags = std::min<long>(max_lag, static_cast<long>(x.size()) - 1);
        for (long k = 0; k <= lags; ++k)
            out[c].push_back(acov[static_cast<std::size_t>(k)] / acov[0]);
    }
    return out;
}

double correlation(const Chains& x, const Chains& y) {
    double sx = 0, sy = 0;
    long n = 0;
    // Draws are paired by chain and position; those without a partner are ignored, and the second
    // pass must use the same bounds for the means to fit.
    for (std::size_t c = 0; c < x.size() && c < y.size(); ++c)
        for (std::size_t i = 0; i < x[c].size() && i < y[c].size(); ++i) {
            if (!std::isfinite(x[c][i]) || !std::isfinite(y[c][i]))
                return std::nan("");
            sx += x[c][i];
            sy += y[c][i];
            ++n;
        }
    if (n < 2)
        return std::nan("");
    const double mx = sx / static_cast<double>(n), my = sy / static_cast<double>(n);
    double xx = 0, yy = 0, xy = 0;
    for (std::size_t c = 0; c < x.size() && c < y.size(); ++c)
        for (std::size_t i = 0; i < x[c].size() && i < y[c].size(); ++i) {
            const double a = x[c][i] - mx, b = y[c][i] - my;
            xx += a * a;
            yy += b * b;
            xy += a * b;
        }
    // Both sums of squares must be positive, so a constant input gives NaN. For x = 1, 2, 3 and y
    // = 2, 4, 6 the sums are 2, 8 and 4, and 4 / sqrt(16) = 1.
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : std::nan("");
}

bool is_constant(const Chains& chains) {
    bool any = false;
    double first = 0.0;
    for (const auto& c : chains)
        for (const double v : c) {
            if (!any) {
                first = v;
                any = true;
            } else if (!(v == first)) {
                return false;
            }
        }
    // No draws at all gives false, and so does a chain stuck at an infinity or a lone NaN.
    return any && std::isfinite(first);
}

}  // namespace report
