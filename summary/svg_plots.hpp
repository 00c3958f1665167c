// The report's pictures, each an inline <svg> element appended to a string:
// trace, density, caterpillar (intervals), histogram and scatter. They take
// plain values only; the page decides what to draw.
#pragma once

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "svg_axis.hpp"

namespace report {

// Most points a chain's trace is drawn with; longer chains are thinned for
// drawing only (every statistic uses every kept draw).
inline constexpr std::size_t kTracePoints = 400;

// The kept draws of one parameter, one span per chain, with the sweep
// number of each chain's first kept draw and the distance between kept
// draws, for the horizontal axis.
struct TraceInput {
    std::string title_markup;  // escaped text or markup
    std::vector<std::span<const double>> chains;
    long first_sweep = 1;
    long thin = 1;
    std::string value_label;
    // Sweeps 1 .. burn were dropped before the kept draws (1 .. adapt of them
    // tuned the sampler): shaded when the trace starts before they end.
    long burn = 0;
    long adapt = 0;
    // Plain text on a line of its own under the title (the table's name of
    // the parameter's examinee, item or rater); the caller's frame then
    // gives kSubtitleLine more room above the plot.
    std::string subtitle;
};
inline constexpr double kSubtitleLine = 14.0;
void svg_trace(std::string& out, const TraceInput& in, const Frame& f);

// The density of the pooled kept draws, and with two or more chains each
// chain's own density as a line over it; a constant parameter is drawn as
// one vertical line at its value.
// iqr: the draws' interquartile range when the caller has it (NaN: found here).
void svg_density(std::string& out, const std::string& title_markup, const std::vector<double>& pooled,
                 const std::string& value_label, const Frame& f, double iqr = std::nan(""),
                 std::span<const std::span<const double>> chains = {});

// One row of a caterpillar plot: the median with the 50% and 90% intervals.
struct IntervalRow {
    std::string label;  // plain text
    double q5 = 0, q25 = 0, q50 = 0, q75 = 0, q95 = 0;
    std::string note;   // plain text after the label, drawn in the accent colour
    bool warn = false;  // label drawn in the warning red
};
struct CaterpillarInput {
    std::string title;  // plain text
    std::vector<IntervalRow> rows;
    std::string value_label;
    bool log_scale = false;   // falls back to linear when a value is not positive
    bool reference = false;   // draw a dashed line at reference_value
    double reference_value = 0.0;
    bool sort_by_median = false;
    // The title of each picture when the rows run down several (followed by
    // their places, "1-57 of 450"); empty: title.
    std::string part_title;
};
// Up to kLabelledRows rows make one picture, a labelled row each; up to
// kNamedRows the sorted rows run down several such pictures of at most
// kLabelledRows rows (kNamedColumnWidth pixels wide, on one scale); more
// are drawn unlabelled in one picture, about 900 pixels in all, each its
// 90% interval as a line.
inline constexpr std::size_t kLabelledRows = 60;
inline constexpr std::size_t kNamedRows = 600;
inline constexpr double kNamedColumnWidth = 410;  // three across the page
void svg_caterpillar(std::string& out, const CaterpillarInput& in, double width);

void svg_histogram(std::string& out, const std::string& title, const std::vector<double>& values,
                   const std::string& value_label, const std::string& count_label, const Frame& f);
void svg_scatter(std::string& out, const std::string& title, const std::vector<double>& x,
                 const std::vector<double>& y, const std::string& x_label, const std::string& y_label,
                 const Frame& f);

}  // namespace report
