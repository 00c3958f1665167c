/*
 * Reduces samples from several chains to what a plot draws: index lists, quantiles, ranges,
 * density curves and bin counts. kernel_density and histogram need finite input, which
 * pooled_finite provides by dropping NaN and infinities. kernel_density gets its quartiles from
 * quantile7_select when the caller passes none, and histogram takes its bin width from nice_ticks
 * in the axis code. No state is kept between calls.
 */
#include "report_stats.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "svg_axis.hpp"

namespace report {

std::vector<std::size_t> thin_indices(std::size_t n, std::size_t max_points) {
    std::vector<std::size_t> idx;
    // Limits of 0 and 1 must end here, since span would otherwise wrap around or be a zero
    // divisor.
    if (n <= max_points || max_points < 2) {
        const std::size_t m = n <= max_points ? n : std::min<std::size_t>(n, max_points);
        for (std::size_t i = 0; i < m; ++i)
            idx.push_back(i);
        return idx;
    }
    idx.reserve(max_points);
    const std::size_t span = max_points - 1;
    // Adding span / 2 rounds to the nearest index: n = 11 with max_points = 4 gives 0, 3, 7, 10.
    for (std::size_t i = 0; i < max_points; ++i)
        idx.push_back((i * (n - 1) + span / 2) / span);
    return idx;
}

std::vector<double> pooled_finite(std::span<const std::span<const double>> chains) {
    std::size_t n = 0;
    for (const auto& c : chains)
        n += c.size();
    std::vector<double> v;
    v.reserve(n);
    for (const auto& c : chains)
        for (const double x : c)
            if (std::isfinite(x))
                v.push_back(x);
    return v;
}

double quantile7_select(std::vector<double>& values, double p) {
    const long n = static_cast<long>(values.size());
    if (n == 0)
        return std::nan("");
    // The same steps as summary::quantile7, with the two order statistics
    // found by selection instead of a sort.
    const double index = 1.0 + static_cast<double>(n - 1) * p;
    // index counts from 1, hence the - 1 below. Values 1, 2, 3, 4 with p = 0.25 give index 1.75,
    // so q = 0.25 * 1 + 0.75 * 2 = 1.75.
    const double lo = std::floor(index);
    const double hi = std::ceil(index);
    const auto at = values.begin() + static_cast<long>(lo) - 1;
    std::nth_element(values.begin(), at, values.end());
    double q = *at;
    if (hi > lo) {
        // nth_element leaves nothing smaller behind at, so the minimum of the tail is the next
        // order statistic.
        const double at_hi = *std::min_element(at + 1, values.end());
        if (index > lo && at_hi != q) {
            const double h = index - lo;
            q = (1.0 - h) * q + h * at_hi;
        }
    }
    return q;
}

bool finite_range(std::span<const std::span<const double>> chains, double& lo, double& hi) {
    bool any = false;
    for (const auto& c : chains)
        for (const double x : c)
            if (std::isfinite(x)) {
                lo = any ? std::min(lo, x) : x;
                hi = any ? std::max(hi, x) : x;
                any = true;
            }
    return any;
}

Density kernel_density(const std::vector<double>& values, int points, double iqr) {
    Density d;
    const std::size_t n = values.size();
    if (n < 2 || points < 2)
        return d;
    double mean = 0.0;
    for (const double v : values)
        mean += v;
    mean /= static_cast<double>(n);
    double ss = 0.0;
    for (const double v : values)
        ss += (v - mean) * (v - mean);
    const double sd = std::sqrt(ss / static_cast<double>(n - 1));
    if (std::isnan(iqr)) {
        // Selection reorders its input, so it works on a copy.
        std::vector<double> work = values;
        iqr = quantile7_select(work, 0.75) - quantile7_select(work, 0.25);
    }
    const auto [min_it, max_it] = std::minmax_element(values.begin(), values.end());
    double spread = std::min(sd, iqr / 1.34);
    // Heavy ties can make the IQR 0 while the values still differ; the sd then serves alone.
    if (!(spread > 0.0))
        spread = sd;
    if (!(spread > 0.0))
        return d;  // all values equal
    const double bw = 0.9 * spread * std::pow(static_cast<double>(n), -0.2);
    const double lo = *min_it - 3.0 * bw, hi = *max_it + 3.0 * bw;

    // Linear binning onto a grid at least four points per bandwidth.
    const int fine = std::max(points, std::min(1 << 14, static_cast<int>((hi - lo) / bw * 4.0) + 1));
    const double step = (hi - lo) / (fine - 1);
    std::vector<double> mass(fine, 0.0);
    for (const double v : values) {
        const double pos = (v - lo) / step;
        // A value at position 7.3 puts 0.7 on point 7 and 0.3 on point 8; the clamp keeps i + 1 on
        // the grid.
        const int i = std::clamp(static_cast<int>(pos), 0, fine - 2);
        const double w = pos - i;
        mass[i] += 1.0 - w;
        mass[i + 1] += w;
    }
    // Beyond four bandwidths the Gaussian is under exp(-8), about 0.0003 of its peak, and is cut
    // off.
    const int reach = static_cast<int>(std::ceil(4.0 * bw / step));
    std::vector<double> kernel(reach + 1);
    const double norm = 1.0 / (static_cast<double>(n) * bw * std::sqrt(2.0 * std::numbers::pi));
    for (int k = 0; k <= reach; ++k) {
        const double t = k * step / bw;
        kernel[k] = norm * std::exp(-0.5 * t * t);
    }
    d.bandwidth = bw;
    d.x.resize(points);
    d.y.resize(points);
    for (int p = 0; p < points; ++p) {
        const double x = lo + (hi - lo) * p / (points - 1);
        // The density is taken at the nearest fine point, and d.x records that point rather than
        // x, so the pair matches.
        const int c = static_cast<int>(std::lround((x - lo) / step));
        double y = 0.0;
        for (int j = std::max(0, c - reach); j <= std::min(fine - 1, c + reach); ++j)
            y += mass[j] * kernel[std::abs(j - c)];
        d.x[p] = lo + c * step;
        d.y[p] = y;
    }
    return d;
}

Histogram histogram(const std::vector<double>& values, int target) {
    Histogram h;
    if (values.empty())
        return h;
    const auto [mn, mx] = std::minmax_element(values.begin(), values.end());
    double lo = *mn, hi = *mx;
    // nice_ticks returns step 0 for a range of zero width, and the step is a divisor below.
    if (hi == lo) {
        lo -= 0.5;
        hi += 0.5;
    }
    h.width = nice_ticks(lo, hi, target).step;
    h.first_edge = std::floor(lo / h.width) * h.width;
    // The extra bin takes a maximum lying on an edge: 0 to 10 at width 2 gives 6 bins, with 10 in
    // the last.
    const int bins = std::max(1, static_cast<int>(std::floor((hi - h.first_edge) / h.width)) + 1);
    h.counts.assign(bins, 0);
    for (const double v : values) {
        const int b = std::clamp(static_cast<int>(std::floor((v - h.first_edge) / h.width)), 0, bins - 1);
        ++h.counts[b];
    }
    return h;
}

}  // namespace report
