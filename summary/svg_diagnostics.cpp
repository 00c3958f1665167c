/*
 * Draws convergence pictures as SVG text appended to the caller's string. A picture opens with
 * svg_open, works out its data range, builds one Scale across and one down, draws the axes and
 * then the marks, and ends with svg_close. Axes and marks share the scales, so a scale must have
 * its final range before a mark is placed. With nothing to draw, a function puts empty axes and a
 * reason in the frame and closes the picture before it returns, which keeps the markup balanced. A
 * chain's index alone picks its colour and dash.
 */
#include "svg_diagnostics.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "report_escape.hpp"
#include "report_stats.hpp"
#include "svg_palette.hpp"

namespace report {

namespace {

// Takes plain text and escapes it here; the centre is that of the plot area, not of the whole
// frame.
void centre_message(std::string& out, const Frame& f, const std::string& text) {
    out += "<text class=\"msg\" x=\"" + coord(0.5 * (f.plot_left() + f.plot_right())) + "\" y=\"" +
           coord(0.5 * (f.plot_top() + f.plot_bottom())) + "\" text-anchor=\"middle\">" + escape(text) + "</text>";
}

// One tick per 70 pixels, cut to a whole number and held in 2..10: a default frame leaves 560 - 14
// - 62 = 484 pixels, 484 / 70 = 6.9, so 6.
int x_target(const Frame& f) { return std::clamp(static_cast<int>((f.plot_right() - f.plot_left()) / 70.0), 2, 10); }
// The same at 35 pixels a tick, held in 2..8: the default 180 - 44 - 26 = 110 pixels give 3.
int y_target(const Frame& f) { return std::clamp(static_cast<int>((f.plot_bottom() - f.plot_top()) / 35.0), 2, 8); }

// The result starts with a space so that it can directly follow a tag's name.
std::string stroke_of(std::size_t chain) {
    const ChainStyle& s = chain_style(chain);
    std::string a = std::string(" stroke=\"") + s.colour + "\"";
    if (*s.dash)
        a += std::string(" stroke-dasharray=\"") + s.dash + "\"";
    return a;
}

// Call it between svg_open and svg_close, which stay with the caller. The 0..1 scales are
// placeholders, as empty Ticks leave no values to label. The vertical scale runs from plot_bottom
// to plot_top because SVG's y grows downward.
void empty_axes(std::string& out, const Frame& f, const std::string& x_label, const std::string& y_label,
                const std::string& why) {
    x_axis(out, f, Scale{0, 1, f.plot_left(), f.plot_right(), false}, Ticks{}, x_label);
    y_axis(out, f, Scale{0, 1, f.plot_bottom(), f.plot_top(), false}, Ticks{}, y_label);
    centre_message(out, f, why);
}

}  // namespace

void svg_rank(std::string& out, const std::string& title_markup, const Chains& chains, const Frame& f) {
    svg_open(out, f, title_markup);
    std::size_t per_chain = 0;
    for (const auto& c : chains)
        per_chain = std::max(per_chain, c.size());
    // About ten draws of the longest chain per bin, within 2..20 bins: 150 draws give 15 bins,
    // 1000 give 20, and a chain of 5 still gets 2.
    const int bins = static_cast<int>(std::clamp<std::size_t>(per_chain / 10, 2, 20));
    const std::vector<std::vector<long>> counts = rank_counts(chains, bins);
    if (counts.empty()) {
        empty_axes(out, f, "rank of the pooled draws", "draws", per_chain == 0 ? "no kept draws" : "no finite draws");
        svg_close(out);
        return;
    }
    long most = 1;
    for (const auto& c : counts)
        most = std::max(most, *std::max_element(c.begin(), c.end()));
    // The axis holds the tallest bin and leaves a fifth of headroom over the uniform count: 1000
    // draws in 20 bins expect 50 a bin, so hi is at least 60. Starting most at 1 keeps the range
    // from having zero width.
    double lo = 0.0, hi = std::max(static_cast<double>(most), 1.2 * static_cast<double>(per_chain) / bins);
    widen_to_ticks(lo, hi, y_target(f));
    std::size_t total = 0;
    for (const auto& c : chains)
        total += c.size();
    const Scale xs{0.0, static_cast<double>(total), f.plot_left(), f.plot_right(), false};
    const Scale ys{0.0, hi, f.plot_bottom(), f.plot_top(), false};
    x_axis(out, f, xs, nice_ticks(0.0, static_cast<double>(total), x_target(f)), "rank of the pooled draws");
    Ticks yt = nice_ticks(0.0, hi, y_target(f));
    // Counts are whole numbers, so ticks such as 0.5, which a low axis can produce, are dropped.
    yt.at.erase(std::remove_if(yt.at.begin(), yt.at.end(), [](double v) { return v != std::floor(v); }), yt.at.end());
    y_axis(out, f, ys, yt, "draws");
    const double uniform = static_cast<double>(per_chain) / bins;
    out += "<path class=\"ref\" d=\"M" + coord(f.plot_left()) + " " + coord(place(ys, uniform)) + "H" +
           coord(f.plot_right()) + "\"/>";
    const double step = static_cast<double>(total) / bins;
    out += "<g class=\"steps\">";
    for (std::size_t c = 0; c < counts.size(); ++c) {
        // The outline starts at the first bin's height, runs across each bin with H and moves to
        // the next bin's height with V. Counts 3, 5 give: start at 3, across one step, to 5,
        // across another.
        std::string d = "M" + coord(place(xs, 0.0)) + " " + coord(place(ys, static_cast<double>(counts[c][0])));
        for (int b = 0; b < bins; ++b) {
            const double y = place(ys, static_cast<double>(counts[c][static_cast<std::size_t>(b)]));
            if (b > 0)
                d += "V" + coord(y);
            d += "H" + coord(place(xs, step * (b + 1)));
        }
        out += "<path" + stroke_of(c) + " d=\"" + d + "\"/>";
    }
    out += "</g>";
    svg_close(out);
}

void svg_autocorrelation(std::string& out, const std::string& title_markup, const Chains& chains, long max_lag,
                         const Frame& f) {
    svg_open(out, f, title_markup);
    const std::vector<std::vector<double>> acf = chain_autocorrelations(chains, max_lag);
    // Lag 0 is counted too, so the last lag is lags - 1. Since lo starts at 0, the zero reference
    // line is inside the axis even when no autocorrelation is negative.
    std::size_t lags = 0;
    double lo = 0.0;
    for (const auto& a : acf) {
        lags = std::max(lags, a.size());
        for (const double v : a)
            lo = std::min(lo, v);
    }
    // Lag 0 alone makes no curve, and the horizontal scale would have zero width.
    if (lags < 2) {
        empty_axes(out, f, "lag (kept draws)", "autocorrelation", "too few varying draws");
        svg_close(out);
        return;
    }
    double hi = 1.0;
    lo = std::max(-1.0, lo);
    widen_to_ticks(lo, hi, y_target(f));
    const double last = static_cast<double>(lags - 1);
    const Scale xs{0.0, last, f.plot_left(), f.plot_right(), false};
    const Scale ys{lo, hi, f.plot_bottom(), f.plot_top(), false};
    x_axis(out, f, xs, nice_ticks(0.0, last, x_target(f)), "lag (kept draws)");
    y_axis(out, f, ys, nice_ticks(lo, hi, y_target(f)), "autocorrelation");
    out += "<path class=\"ref\" d=\"M" + coord(f.plot_left()) + " " + coord(place(ys, 0.0)) + "H" +
           coord(f.plot_right()) + "\"/>";
    out += "<g class=\"steps\">";
    for (std::size_t c = 0; c < acf.size(); ++c) {
        // Skipped without renumbering, so the remaining chains keep their own colours.
        if (acf[c].empty())
            continue;
        std::string d;
        for (std::size_t k = 0; k < acf[c].size(); ++k)
            d += (k == 0 ? "M" : "L") + coord(place(xs, static_cast<double>(k))) + " " + coord(place(ys, acf[c][k]));
        out += "<path" + stroke_of(c) + " d=\"" + d + "\"/>";
    }
    out += "</g>";
    svg_close(out);
}

void svg_pairs(std::string& out, const std::string& x_name, const Chains& x, const std::string& y_name,
               const Chains& y, std::size_t max_points, const Frame& f) {
    // A correlation that is not finite is left out of the title. The names are escaped here
    // because svg_open expects ready markup.
    const double r = correlation(x, y);
    svg_open(out, f, escape(y_name) + " against " + escape(x_name) +
                         (std::isfinite(r) ? " · r = " + format_number("%.2f", r) : std::string()));
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!finite_range(x, x0, x1) || !finite_range(y, y0, y1)) {
        empty_axes(out, f, x_name, y_name, "no finite draws");
        svg_close(out);
        return;
    }
    Scale xs{0, 1, f.plot_left(), f.plot_right(), false}, ys{0, 1, f.plot_bottom(), f.plot_top(), false};
    // fit_range changes xs while the arguments are evaluated; x_axis takes xs by reference and so
    // sees the fitted range, as do the dots below.
    x_axis(out, f, xs, fit_range(xs, x0, x1, x_target(f)), x_name);
    y_axis(out, f, ys, fit_range(ys, y0, y1, y_target(f)), y_name);
    for (std::size_t c = 0; c < x.size() && c < y.size(); ++c) {
        // Draws are paired by index, so only the length both chains have in common is used.
        const std::size_t n = std::min(x[c].size(), y[c].size());
        std::string d;
        for (const std::size_t i : thin_indices(n, max_points))
            if (std::isfinite(x[c][i]) && std::isfinite(y[c][i]))
                d += "M" + coord(place(xs, x[c][i])) + " " + coord(place(ys, y[c][i])) + "h0";
        out += std::string("<path class=\"dots pts\" stroke=\"") + chain_style(c).colour + "\" d=\"" + d + "\"/>";
    }
    svg_close(out);
}

void svg_overview(std::string& out, const OverviewInput& in, const Frame& f) {
    std::vector<std::size_t> order;
    // On a log scale zero and negative values have no position, so they are left out and counted
    // in the title together with the non-finite ones.
    for (std::size_t i = 0; i < in.values.size(); ++i)
        if (std::isfinite(in.values[i]) && (!in.log_scale || in.values[i] > 0.0))
            order.push_back(i);
    // Sorts indices rather than values, so names can be looked up by the same index; equal values
    // keep their input order. The names must be at least as many as the values.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return in.larger_is_worse ? in.values[a] > in.values[b] : in.values[a] < in.values[b];
    });
    const std::size_t left_out = in.values.size() - order.size();
    std::string title = escape(in.title);
    if (left_out > 0)
        title += " <tspan class=\"msg\">(" + std::to_string(left_out) + " NA left out)</tspan>";
    svg_open(out, f, title);
    if (order.empty()) {
        empty_axes(out, f, "parameters, worst first", in.value_label, "no values");
        svg_close(out);
        return;
    }
    // The worst few, named on the line under the title.
    std::size_t failing = 0;
    // The comparison is strict, so a value equal to the threshold passes. The colouring of the
    // dots below uses the same test and must stay in step with it.
    for (const std::size_t i : order)
        failing += in.larger_is_worse ? in.values[i] > in.threshold : in.values[i] < in.threshold;
    auto value_text = [&](double v) { return format_number(in.larger_is_worse ? "%.3f" : "%.0f", v); };
    // Names up to four failing parameters, or the single worst one when all pass.
    const std::size_t named = failing > 0 ? std::min<std::size_t>(failing, 4) : 1;
    std::string worst = failing > 0 ? std::to_string(failing) + " of " + std::to_string(order.size()) +
                                          " fail; worst: "
                                    : "all pass; worst: ";
    // As many as fit the line (about 6.8 pixels a character).
    const std::size_t room = static_cast<std::size_t>((f.width - f.plot_left() - 8.0) / 6.8);
    for (std::size_t k = 0; k < named; ++k) {
        const std::string item = (k == 0 ? "" : ", ") + in.names[order[k]] + " " + value_text(in.values[order[k]]);
        if (k > 0 && worst.size() + item.size() > room)
            break;
        worst += item;
    }
    out += std::string("<text class=\"tk") + (failing > 0 ? " warn" : "") + "\" x=\"" + coord(f.plot_left()) +
           "\" y=\"32\">" + escape(worst) + "</text>";
    // The order is sorted, so its two ends are the extremes; when smaller is worse they come out
    // reversed and are swapped. The threshold then joins the range so that its line falls inside
    // the plot.
    double lo = in.values[order.back()], hi = in.values[order.front()];
    if (lo > hi)
        std::swap(lo, hi);
    lo = std::min(lo, in.threshold);
    hi = std::max(hi, in.threshold);
    Scale ys{lo, hi, f.plot_bottom(), f.plot_top(), in.log_scale};
    const Ticks yt = fit_range(ys, lo, hi, y_target(f));
    const double n = static_cast<double>(order.size());
    // Ranks 1..n get half a slot of margin at both ends, which also keeps the width positive for a
    // single parameter.
    const Scale xs{0.5, n + 0.5, f.plot_left(), f.plot_right(), false};
    // With one parameter the upper bound 2 keeps the tick range from collapsing; a tick at 2 is
    // outside the scale's 0.5..1.5 and isn't drawn.
    Ticks xt = nice_ticks(1.0, std::max(2.0, n), x_target(f));
    xt.at.erase(std::remove_if(xt.at.begin(), xt.at.end(), [](double v) { return v != std::floor(v) || v < 1; }),
                xt.at.end());
    x_axis(out, f, xs, xt, "parameters, worst first");
    y_axis(out, f, ys, yt, in.value_label + (in.log_scale ? " (log)" : ""));
    out += "<path class=\"ref\" d=\"M" + coord(f.plot_left()) + " " + coord(place(ys, in.threshold)) + "H" +
           coord(f.plot_right()) + "\"/>";
    std::string good, bad;
    // Passing and failing dots are gathered in two paths, as a path has one stroke colour. The
    // failing path is written second and so lies on top.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const double v = in.values[order[k]];
        const bool fails = in.larger_is_worse ? v > in.threshold : v < in.threshold;
        (fails ? bad : good) += "M" + coord(place(xs, static_cast<double>(k + 1))) + " " + coord(place(ys, v)) + "h0";
    }
    if (!good.empty())
        out += std::string("<path class=\"dots\" stroke=\"") + kInk + "\" d=\"" + good + "\"/>";
    if (!bad.empty())
        out += std::string("<path class=\"dots\" stroke=\"") + kWarn + "\" d=\"" + bad + "\"/>";
    svg_close(out);
}

}  // namespace report
