// The report's convergence pictures: rank plots, autocorrelations by lag,
// pairs of parameters and the overview of every parameter's R-hat or ESS.
// Chains are drawn in their colours and line patterns (svg_palette.hpp).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "chain_stats.hpp"
#include "svg_axis.hpp"

namespace report {

// Each chain's histogram of the ranks of the pooled draws, as a step line;
// the dashed line is the count of uniform ranks (chains that mix well).
void svg_rank(std::string& out, const std::string& title_markup, const Chains& chains, const Frame& f);

// Each chain's autocorrelation at lags 0 .. max_lag (kept draws apart).
void svg_autocorrelation(std::string& out, const std::string& title_markup, const Chains& chains, long max_lag,
                         const Frame& f);

// The draws of y against those of x, each chain in its colour, at most
// max_points a chain; the title carries their correlation.
void svg_pairs(std::string& out, const std::string& x_name, const Chains& x, const std::string& y_name,
               const Chains& y, std::size_t max_points, const Frame& f);

// One value per parameter as a dot, sorted worst first, with the threshold
// dashed and the worst few named on the line under the title.
struct OverviewInput {
    std::string title;
    std::string value_label;
    std::vector<std::string> names;
    std::vector<double> values;  // NaN: left out and counted in the title
    double threshold = 0.0;
    bool larger_is_worse = true;  // R-hat; false for an ESS
    bool log_scale = false;
};
void svg_overview(std::string& out, const OverviewInput& in, const Frame& f);

}  // namespace report
