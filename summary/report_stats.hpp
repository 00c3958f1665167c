// The small computations behind the report's pictures: thinning a trace for
// drawing, pooling the chains, a kernel density and histogram bins.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace report {

// Indices of at most max_points draws out of n, evenly spread, always the
// first and the last; all of them when n <= max_points.
std::vector<std::size_t> thin_indices(std::size_t n, std::size_t max_points);

// The finite values of all chains, pooled in chain order.
std::vector<double> pooled_finite(std::span<const std::span<const double>> chains);

// The quantile of R's type 7 of values, as summary::quantile7 gives it on
// the sorted values, found by selection in linear time (values are
// reordered). NaN when there are none.
double quantile7_select(std::vector<double>& values, double p);

// Smallest and largest finite value; false when there is none.
bool finite_range(std::span<const std::span<const double>> chains, double& lo, double& hi);

// A Gaussian kernel density of values (finite, any order) on an even grid:
// bandwidth by Silverman's rule (0.9 min(sd, IQR/1.34) n^-1/5), the grid
// reaching three bandwidths past the extremes; values are binned linearly
// onto a fine grid and convolved, so the cost does not grow with n times the
// grid. Empty when the values are fewer than two or all equal. iqr, when
// known (the caller's quartiles), saves finding it again.
struct Density {
    std::vector<double> x, y;
    double bandwidth = 0.0;
};
Density kernel_density(const std::vector<double>& values, int points = 256, double iqr = std::nan(""));

// Counts of values in bins of a round width (1, 2 or 5 times a power of
// ten) with edges at multiples of it, about `target` bins.
struct Histogram {
    double first_edge = 0.0, width = 1.0;
    std::vector<long> counts;
};
Histogram histogram(const std::vector<double>& values, int target);

}  // namespace report
