/*
 * Draws the report's traces, densities, interval rows, histograms and scatter plots as SVG text
 * appended to the caller's string. The drawing functions share one order: open the picture, find
 * the finite data range, fit it to round ticks where the plot wants that, draw axes and marks
 * through the same Scale, and close. Empty input takes an early way out that still writes a
 * message and closes the picture. Later elements cover earlier ones, so the order of the appends
 * decides what is seen on top. For interval rows, one function sorts, fixes the common range and
 * splits the rows, and a helper draws a single picture of them.
 */
#include "svg_plots.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <tuple>

#include "report_stats.hpp"
#include "report_escape.hpp"
#include "svg_palette.hpp"

namespace report {

namespace {

// Units of the drawing grid of a trace: each chain's points are integers in
// 0..kGrid on both axes, scaled to the plot area by one transform, which
// keeps a thousand-point trace to a few kilobytes.
constexpr double kGrid = 1000.0;

// Takes plain text and escapes it here. It only appends an element, so it must run between
// svg_open and svg_close.
void message(std::string& out, const Frame& f, const std::string& text) {
    out += "<text class=\"msg\" x=\"" + coord(0.5 * (f.plot_left() + f.plot_right())) + "\" y=\"" +
           coord(0.5 * (f.plot_top() + f.plot_bottom())) + "\" text-anchor=\"middle\">" + escape(text) + "</text>";
}

// About one labelled tick every 90 pixels across and 35 pixels up.
int x_target(const Frame& f) { return std::clamp(static_cast<int>((f.plot_right() - f.plot_left()) / 90.0), 3, 10); }
// The default frame's plot area is 110 pixels high, which gives 110 / 35 = 3 ticks after the cut
// to a whole number.
int y_target(const Frame& f) { return std::clamp(static_cast<int>((f.plot_bottom() - f.plot_top()) / 35.0), 2, 8); }

// Begins with a space so that it can follow another attribute directly; a style without a pattern
// adds nothing.
std::string dash_attr(const ChainStyle& s) {
    return *s.dash ? std::string(" stroke-dasharray=\"") + s.dash + "\"" : std::string();
}

// Legend of the chains, right-aligned on the line under the title.
void chain_legend(std::string& out, const Frame& f, std::size_t chains, double dy) {
    // Each entry takes 52 pixels: a 22-pixel line sample, a gap, and the chain's number from 26
    // on. Four chains in the default frame start at 546 - 208 = 338. Numbers shown count from 1,
    // indices from 0.
    double x = f.plot_right() - 52.0 * static_cast<double>(chains);
    out += "<g class=\"legend\">";
    for (std::size_t c = 0; c < chains; ++c, x += 52.0) {
        const ChainStyle& s = chain_style(c);
        out += "<path d=\"M" + coord(x) + " " + coord(27 + dy) + "h22\" stroke=\"" + s.colour + "\"" + dash_attr(s) + "/>";
        out += "<text class=\"tk\" x=\"" + coord(x + 26) + "\" y=\"" + coord(31 + dy) + "\">" + std::to_string(c + 1) +
               "</text>";
    }
    out += "</g>";
}

// The dropped sweeps shaded: the burn-in light, the adaptation darker over
// it, with a key of the two.
void warmup_bands(std::string& out, const Frame& f, const Scale& xs, const TraceInput& in, double dy) {
    // The bands start half a sweep before the first one shown, but not left of the plot area.
    const double start = place(xs, xs.d0 - 0.5) < f.plot_left() ? f.plot_left() : place(xs, xs.d0 - 0.5);
    // A band ends half a sweep after its last sweep, between a dropped and a kept one: with burn
    // 500 it ends at 500.5. The end is capped at the right edge of the data and of the plot. A
    // phase that ended before the first sweep shown gets end equal to start, which the loops below
    // take as no band.
    auto end_of = [&](long sweeps) {
        if (sweeps < in.first_sweep)
            return start;
        return std::min(place(xs, std::min(static_cast<double>(sweeps) + 0.5, xs.d1)), f.plot_right());
    };
    const double burn_end = end_of(in.burn), adapt_end = end_of(in.adapt);
    const std::string y = coord(f.plot_top()), h = coord(f.plot_bottom() - f.plot_top());
    // Burn-in is written first, so the adaptation is painted over it where the two overlap.
    for (const auto& [css, end] : {std::pair<const char*, double>{"burn", burn_end}, {"adapt", adapt_end}})
        if (end > start)
            out += std::string("<rect class=\"") + css + "\" x=\"" + coord(start) + "\" y=\"" + y + "\" width=\"" +
                   coord(end - start) + "\" height=\"" + h + "\"/>";
    // Their key, left on the legend's line.
    double x = f.plot_left();
    // Only a band that was drawn gets a key entry, and x advances only then, so a lone burn-in key
    // starts at the left edge.
    for (const auto& [css, end, word] : {std::tuple<const char*, double, const char*>{"adapt", adapt_end, "adaptation"},
                                         {"burn", burn_end, "burn-in"}})
        if (end > start) {
            out += std::string("<rect class=\"") + css + "\" x=\"" + coord(x) + "\" y=\"" + coord(22 + dy) +
                   "\" width=\"12\" height=\"9\"/>";
            out += std::string("<text class=\"band\" x=\"") + coord(x + 16) + "\" y=\"" + coord(31 + dy) + "\">" + word +
                   "</text>";
            // Swatch and gap, about 6 pixels a letter, and a space: "adaptation" advances x by 16
            // + 60 + 12 = 88.
            x += 16.0 + 6.0 * static_cast<double>(std::char_traits<char>::length(word)) + 12.0;
        }
}

}  // namespace

// The bands go in before the axes and lines so that they lie behind them, and the sweep axis is
// drawn even when no draw is finite.
void svg_trace(std::string& out, const TraceInput& in, const Frame& f) {
    svg_open(out, f, in.title_markup);
    // A subtitle (a name) on a line of its own, the legend's line below it.
    const double dy = in.subtitle.empty() ? 0.0 : kSubtitleLine;
    if (!in.subtitle.empty())
        out += "<text class=\"sub\" x=\"" + coord(f.plot_left()) + "\" y=\"31\">" +
               escape(fitted(in.subtitle, f.width - f.plot_left() - 4.0)) + "</text>";
    double lo = 0.0, hi = 0.0;
    std::size_t n = 0;
    for (const auto& c : in.chains)
        n = std::max(n, c.size());
    const double first = static_cast<double>(in.first_sweep);
    // Draw i belongs to sweep first + i * thin: 1000 draws from sweep 501 with thin 5 end at 501 +
    // 999 * 5 = 5496. The test on n keeps the unsigned n - 1 from wrapping round when there are no
    // draws.
    const double last = first + static_cast<double>(n > 0 ? n - 1 : 0) * static_cast<double>(in.thin);
    // A single draw would give a range of zero width, so the axis is made one sweep wide.
    const Scale xs{first, n > 1 ? last : first + 1.0, f.plot_left(), f.plot_right(), false};
    warmup_bands(out, f, xs, in, dy);
    x_axis(out, f, xs, nice_ticks(xs.d0, xs.d1, x_target(f)), "sweep");
    if (!finite_range(in.chains, lo, hi)) {
        y_axis(out, f, Scale{0, 1, f.plot_bottom(), f.plot_top(), false}, Ticks{}, in.value_label);
        message(out, f, n == 0 ? "no kept draws" : "no finite draws");
        svg_close(out);
        return;
    }
    // Also widens a constant trace, so that hi - lo, the divisor for the grid's y below, isn't
    // zero.
    widen_to_ticks(lo, hi, y_target(f));
    const Scale ys{lo, hi, f.plot_bottom(), f.plot_top(), false};
    y_axis(out, f, ys, nice_ticks(lo, hi, y_target(f)), in.value_label);
    chain_legend(out, f, in.chains.size(), dy);

    const double w = f.plot_right() - f.plot_left(), h = f.plot_bottom() - f.plot_top();
    // Maps the 0..kGrid square onto the plot area. The factors are written with six significant
    // digits because an error in them is multiplied by up to 1000 grid units.
    out += "<g class=\"tr\" transform=\"translate(" + coord(f.plot_left()) + " " + coord(f.plot_top()) +
           ") scale(" + format_number("%.6g", w / kGrid) + " " + format_number("%.6g", h / kGrid) + ")\">";
    for (std::size_t c = 0; c < in.chains.size(); ++c) {
        const auto& draws = in.chains[c];
        const ChainStyle& s = chain_style(c);
        const std::string open = std::string("<polyline stroke=\"") + s.colour + "\"" + dash_attr(s) + " points=\"";
        // Tells whether a polyline is open. A non-finite draw closes it and the next finite one
        // opens a new one, so gaps show as breaks: 1, 2, NaN, 3 gives two polylines. The opening
        // tag is written only with a first point, so a chain with no finite draw leaves nothing
        // behind.
        bool drawing = false;
        for (const std::size_t i : thin_indices(draws.size(), kTracePoints)) {
            const double v = draws[i];
            if (!std::isfinite(v)) {
                if (drawing)
                    out += "\"/>";
                drawing = false;
                continue;
            }
            // Divides by the longest chain's length, not this one's, so that equal indices line up
            // and a shorter chain stops early. With n = 1001, draw 250 falls on 250; a lone draw
            // goes to the middle, 500.
            const long gx = n > 1 ? std::lround(static_cast<double>(i) * kGrid / static_cast<double>(n - 1))
                                  : std::lround(kGrid / 2);
            // Measured down from hi, as SVG's y grows downward: on an axis 0..4 the value 3 falls
            // on (4 - 3) / 4 * 1000 = 250.
            const long gy = std::lround((hi - v) / (hi - lo) * kGrid);
            out += drawing ? " " : open;
            out += std::to_string(gx) + "," + std::to_string(gy);
            drawing = true;
        }
        // Closes the line still open after the last draw.
        if (drawing)
            out += "\"/>";
    }
    out += "</g>";
    svg_close(out);
}

// The iqr is passed on only for the pooled curve; the chains' own curves are computed without it.
void svg_density(std::string& out, const std::string& title_markup, const std::vector<double>& pooled,
                 const std::string& value_label, const Frame& f, double iqr,
                 std::span<const std::span<const double>> chains) {
    svg_open(out, f, title_markup);
    if (pooled.empty()) {
        x_axis(out, f, Scale{0, 1, f.plot_left(), f.plot_right(), false}, Ticks{}, value_label);
        y_axis(out, f, Scale{0, 1, f.plot_bottom(), f.plot_top(), false}, Ticks{}, "density");
        message(out, f, "no finite draws");
        svg_close(out);
        return;
    }
    // An empty result for draws that do exist is taken below as the constant case.
    const Density d = kernel_density(pooled, 160, iqr);
    if (d.x.empty()) {
        // Every draw equal: one line at the value.
        double lo = pooled.front(), hi = lo;
        // The range has zero width here and is widened around the value, which gives the scale
        // something to divide by.
        widen_to_ticks(lo, hi, x_target(f));
        const Scale xs{lo, hi, f.plot_left(), f.plot_right(), false};
        x_axis(out, f, xs, nice_ticks(lo, hi, x_target(f)), value_label);
        y_axis(out, f, Scale{0, 1, f.plot_bottom(), f.plot_top(), false}, Ticks{}, "density");
        const std::string x = coord(place(xs, pooled.front()));
        out += std::string("<path class=\"spike\" stroke=\"") + kInk + "\" d=\"M" + x + " " + coord(f.plot_bottom()) +
               "V" + coord(f.plot_top()) + "\"/>";
        out += "<text class=\"msg\" x=\"" + coord(place(xs, pooled.front()) + 6) + "\" y=\"" +
               coord(f.plot_top() + 14) + "\">constant " + escape(shown(pooled.front(), 6)) + "</text>";
        svg_close(out);
        return;
    }
    // Each chain's density (drawn only for two or more chains).
    std::vector<Density> per_chain;
    if (chains.size() > 1)
        for (const auto& c : chains) {
            // Wraps the one chain as a span of length 1, since pooled_finite takes a list of
            // chains.
            const std::vector<double> v = pooled_finite(std::span<const std::span<const double>>(&c, 1));
            // A chain without a curve still gets its entry, so that an index in per_chain remains
            // the chain's index and picks the right colour.
            per_chain.push_back(kernel_density(v, 80));
        }
    // The axes must hold the chains' curves as well as the pooled one: a single chain can reach
    // further out or peak higher than the pool.
    double lo = d.x.front(), hi = d.x.back();
    double ymax = *std::max_element(d.y.begin(), d.y.end()), ymin = 0.0;
    for (const Density& c : per_chain)
        if (!c.x.empty()) {
            lo = std::min(lo, c.x.front());
            hi = std::max(hi, c.x.back());
            ymax = std::max(ymax, *std::max_element(c.y.begin(), c.y.end()));
        }
    widen_to_ticks(lo, hi, x_target(f));
    widen_to_ticks(ymin, ymax, y_target(f));
    const Scale xs{lo, hi, f.plot_left(), f.plot_right(), false};
    const Scale ys{0.0, ymax, f.plot_bottom(), f.plot_top(), false};
    x_axis(out, f, xs, nice_ticks(lo, hi, x_target(f)), value_label);
    y_axis(out, f, ys, nice_ticks(0.0, ymax, y_target(f)), "density");
    // The filled area starts on the baseline under the first point, follows the curve, drops back
    // to the baseline under the last point and is closed.
    std::string path = "M" + coord(place(xs, d.x.front())) + " " + coord(f.plot_bottom());
    for (std::size_t i = 0; i < d.x.size(); ++i)
        path += "L" + coord(place(xs, d.x[i])) + " " + coord(place(ys, d.y[i]));
    path += "L" + coord(place(xs, d.x.back())) + " " + coord(f.plot_bottom()) + "Z";
    out += std::string("<path class=\"dens\" stroke=\"") + kInk + "\" d=\"" + path + "\"/>";
    // Written after the pooled area so that the chains' lines lie on top of it.
    if (!per_chain.empty()) {
        out += "<g class=\"steps\">";
        for (std::size_t c = 0; c < per_chain.size(); ++c) {
            const Density& pc = per_chain[c];
            if (pc.x.empty())
                continue;
            std::string line;
            for (std::size_t i = 0; i < pc.x.size(); ++i)
                line += (i == 0 ? "M" : "L") + coord(place(xs, pc.x[i])) + " " + coord(place(ys, pc.y[i]));
            out += std::string("<path stroke=\"") + chain_style(c).colour + "\"" + dash_attr(chain_style(c)) +
                   " d=\"" + line + "\"/>";
        }
        out += "</g>";
    }
    svg_close(out);
}

namespace {

// One caterpillar picture of rows [first, last) of the sorted rows, on the
// value range lo..hi (any: some value is finite) and with room for the
// longest label of all rows, which every picture of the caterpillar shares.
void caterpillar_picture(std::string& out, const CaterpillarInput& in, const std::vector<IntervalRow>& all,
                         std::size_t first, std::size_t last, const std::string& title, double width, bool log_scale,
                         double lo, double hi, bool any) {
    // A view into all, without a copy; all must outlive the call.
    const std::span<const IntervalRow> rows(all.data() + first, last - first);
    // Starts from "NA" so that the margin has a sensible width even without rows or with very
    // short labels.
    double longest = bold_width("NA");
    for (const IntervalRow& r : all)
        longest = std::max(longest, bold_width(r.label) + (r.note.empty() ? 0.0 : bold_width(" (" + r.note + ")")));
    // Up to kLabelledRows rows each get a labelled line; more (say, every
    // examinee monitored, past kNamedRows) share about 900 pixels,
    // unlabelled, in order.
    const bool labelled = rows.size() <= kLabelledRows;
    // Unlabelled rows get at least one pixel: 300 rows get 3 pixels each, while 1800 would get
    // half a pixel, so they take 1 each and the picture grows to about 1800 pixels.
    const double row_h = labelled ? 16.0 : std::max(1.0, 900.0 / static_cast<double>(rows.size()));
    Frame f;
    f.width = width;
    // Room for bold labels, leaving the title (which starts at the plot
    // area) inside the picture.
    f.left = labelled ? std::max(40.0, std::min({0.45 * width, width - bold_width(title) - 4.0, longest + 24.0}))
                      : 40.0;
    // A label wider than that room (a long name) is cut to fit it.
    const double room = f.left - 24.0;
    f.top = 28;
    // Counts at least one row, which leaves a plot area for the message when there are none.
    f.height = f.top + f.bottom + row_h * static_cast<double>(std::max<std::size_t>(rows.size(), 1));
    svg_open(out, f, escape(title));
    // The 0..1 range stands only when no value is finite; svg_caterpillar has then switched
    // log_scale off, so a log scale never meets the 0.
    Scale xs{0.0, 1.0, f.plot_left(), f.plot_right(), log_scale};
    Ticks ticks;
    if (!any) {
        message(out, f, "no finite draws");
    } else {
        ticks = fit_range(xs, lo, hi, x_target(f));
    }
    x_axis(out, f, xs, ticks, in.value_label + (log_scale ? " (log scale)" : ""));
    if (!labelled)
        out += "<text class=\"lab\" transform=\"translate(20 " + coord(0.5 * (f.plot_top() + f.plot_bottom())) +
               ") rotate(-90)\" text-anchor=\"middle\">" + std::to_string(rows.size()) +
               (in.sort_by_median ? " rows, sorted" : " rows") + "</text>";
    // The caller has put the reference into lo..hi, so this line falls inside the fitted range.
    if (any && in.reference)
        out += "<path class=\"ref\" d=\"M" + coord(place(xs, in.reference_value)) + " " + coord(f.plot_top()) + "V" +
               coord(f.plot_bottom()) + "\"/>";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const IntervalRow& r = rows[i];
        // The middle of the row's band. It depends only on the row's index, so a skipped row
        // leaves its slot blank and the others stay in place.
        const double y = f.plot_top() + row_h * (static_cast<double>(i) + 0.5);
        const std::string ys = coord(y);
        if (labelled) {
            out += "<text class=\"rl" + std::string(r.warn ? " warn" : "") + "\" x=\"" + coord(f.plot_left() - 8) +
                   "\" y=\"" + coord(y + 4) + "\" text-anchor=\"end\">" +
                   escape(fitted(r.label, room - (r.note.empty() ? 0.0 : bold_width(" (" + r.note + ")"))));
            if (!r.note.empty())
                out += " <tspan class=\"note\">(" + escape(r.note) + ")</tspan>";
            out += "</text>";
        }
        // Without a label there is no place for an "NA", so such a row stays blank.
        if (!labelled && (!any || !std::isfinite(r.q5) || !std::isfinite(r.q95) || !std::isfinite(r.q50)))
            continue;
        if (!labelled) {
            // A thin line from q5 to q95.
            out += std::string("<path stroke=\"") + (r.warn ? kWarn : kInk) + "\" stroke-width=\"" +
                   coord(std::max(0.6, 0.7 * row_h)) + "\" d=\"M" + coord(place(xs, r.q5)) + " " + ys + "H" +
                   coord(place(xs, r.q95)) + "\"/>";
            continue;
        }
        // A row needs its median and both outer quantiles to be drawn; q25 and q75 aren't tested
        // and are expected to be finite along with them.
        if (!any || !std::isfinite(r.q5) || !std::isfinite(r.q95) || !std::isfinite(r.q50)) {
            out += "<text class=\"tk\" x=\"" + coord(f.plot_left() + 6) + "\" y=\"" + coord(y + 4) + "\">NA</text>";
            continue;
        }
        // A labelled row shows a warning in its label's class and a note in the accent colour; an
        // unlabelled one can only show the warning, through its line's colour.
        const char* ink = r.note.empty() ? kInk : kAccent;
        out += std::string("<g stroke=\"") + ink + "\"><path class=\"i90\" d=\"M" + coord(place(xs, r.q5)) + " " + ys +
               "H" + coord(place(xs, r.q95)) + "\"/><path class=\"i50\" d=\"M" + coord(place(xs, r.q25)) + " " + ys +
               "H" + coord(place(xs, r.q75)) + "\"/><circle class=\"med\" cx=\"" + coord(place(xs, r.q50)) +
               "\" cy=\"" + ys + "\" r=\"3\"/></g>";
    }
    svg_close(out);
}

}  // namespace

void svg_caterpillar(std::string& out, const CaterpillarInput& in, double width) {
    // Sorts a copy, as the input is const.
    std::vector<IntervalRow> rows = in.rows;
    // Missing medians are handled before the comparison because NaN < x and x < NaN are both
    // false: NaN would count as equal to every value, and stable_sort needs a consistent order.
    // The stable sort keeps tied rows in input order.
    if (in.sort_by_median)
        std::stable_sort(rows.begin(), rows.end(), [](const IntervalRow& a, const IntervalRow& b) {
            // Rows without a median go last.
            if (std::isnan(a.q50) || std::isnan(b.q50))
                return !std::isnan(a.q50) && std::isnan(b.q50);
            return a.q50 < b.q50;
        });
    bool log_scale = in.log_scale;
    double lo = 0.0, hi = 0.0;
    // The first finite value sets both ends, so the initial zeros don't leak into the range:
    // medians and quantiles within 5..9 give 5..9, not 0..9.
    bool any = false;
    for (const IntervalRow& r : rows)
        for (const double v : {r.q5, r.q95, r.q50})
            if (std::isfinite(v)) {
                lo = any ? std::min(lo, v) : v;
                hi = any ? std::max(hi, v) : v;
                any = true;
            }
    // Widens the range to show the reference line. It has to come before the log test below, since
    // a reference of zero or less rules out a log scale too.
    if (any && in.reference) {
        lo = std::min(lo, in.reference_value);
        hi = std::max(hi, in.reference_value);
    }
    // Falls back to a linear scale unless the whole range is positive, as a logarithm needs.
    if (log_scale && !(any && lo > 0.0))
        log_scale = false;
    // Few rows fit one labelled picture; more than kNamedRows go into one unlabelled picture.
    if (rows.size() <= kLabelledRows || rows.size() > kNamedRows) {
        caterpillar_picture(out, in, rows, 0, rows.size(), in.title, width, log_scale, lo, hi, any);
        return;
    }
    // Up to kNamedRows rows keep their labels: the sorted rows run down
    // pictures of at most kLabelledRows rows each, side by side on one
    // scale, each titled with its place in the order.
    const std::size_t pictures = (rows.size() + kLabelledRows - 1) / kLabelledRows;
    const std::size_t per = (rows.size() + pictures - 1) / pictures;
    for (std::size_t first = 0; first < rows.size(); first += per) {
        const std::size_t last = std::min(rows.size(), first + per);
        const std::string title = (in.part_title.empty() ? in.title : in.part_title) + " " + std::to_string(first + 1) +
                                  "-" + std::to_string(last) + " of " + std::to_string(rows.size());
        // These pictures use the fixed column width, not the width argument, and share lo..hi, so
        // all of them cover the same values.
        caterpillar_picture(out, in, rows, first, last, title, kNamedColumnWidth, log_scale, lo, hi, any);
    }
}

void svg_histogram(std::string& out, const std::string& title, const std::vector<double>& values,
                   const std::string& value_label, const std::string& count_label, const Frame& f) {
    svg_open(out, f, escape(title));
    // About the square root of the number of values, within 10..40: 400 values ask for 20 bins, 50
    // for 10 and 2500 for 40.
    const int target = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(values.size()))), 10, 40);
    const Histogram h = histogram(values, target);
    if (h.counts.empty()) {
        x_axis(out, f, Scale{0, 1, f.plot_left(), f.plot_right(), false}, Ticks{}, value_label);
        y_axis(out, f, Scale{0, 1, f.plot_bottom(), f.plot_top(), false}, Ticks{}, count_label);
        message(out, f, "no values");
        svg_close(out);
        return;
    }
    // The scale runs exactly from the first bin edge to the last, not out to round ticks, so the
    // bars fill the plot's width.
    const double lo = h.first_edge, hi = h.first_edge + h.width * static_cast<double>(h.counts.size());
    double cmin = 0.0, cmax = static_cast<double>(*std::max_element(h.counts.begin(), h.counts.end()));
    widen_to_ticks(cmin, cmax, y_target(f));
    const Scale xs{lo, hi, f.plot_left(), f.plot_right(), false};
    const Scale ys{0.0, cmax, f.plot_bottom(), f.plot_top(), false};
    x_axis(out, f, xs, nice_ticks(lo, hi, x_target(f)), value_label);
    Ticks yt = nice_ticks(0.0, cmax, y_target(f));
    // Fractional ticks make no sense for counts and are dropped.
    yt.at.erase(std::remove_if(yt.at.begin(), yt.at.end(), [](double v) { return v != std::floor(v); }), yt.at.end());
    y_axis(out, f, ys, yt, count_label);
    std::string path;
    for (std::size_t b = 0; b < h.counts.size(); ++b) {
        // An empty bin would otherwise add a flat outline along the baseline.
        if (h.counts[b] == 0)
            continue;
        const double x0 = place(xs, lo + h.width * static_cast<double>(b));
        const double x1 = place(xs, lo + h.width * static_cast<double>(b + 1));
        const double y = place(ys, static_cast<double>(h.counts[b]));
        // Each bar is a closed box of its own within one shared path, from the baseline up, across
        // and back down.
        path += "M" + coord(x0) + " " + coord(f.plot_bottom()) + "V" + coord(y) + "H" + coord(x1) + "V" +
                coord(f.plot_bottom()) + "Z";
    }
    out += std::string("<path class=\"bars\" stroke=\"") + kInk + "\" d=\"" + path + "\"/>";
    svg_close(out);
}

void svg_scatter(std::string& out, const std::string& title, const std::vector<double>& x,
                 const std::vector<double>& y, const std::string& x_label, const std::string& y_label,
                 const Frame& f) {
    svg_open(out, f, escape(title));
    const std::size_t n = std::min(x.size(), y.size());
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool any = false;
    // Only pairs with both values finite set the range, the same pairs that get a dot below, so a
    // lone x beside a missing y doesn't stretch the axis.
    for (std::size_t i = 0; i < n; ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i])) {
            x0 = any ? std::min(x0, x[i]) : x[i];
            x1 = any ? std::max(x1, x[i]) : x[i];
            y0 = any ? std::min(y0, y[i]) : y[i];
            y1 = any ? std::max(y1, y[i]) : y[i];
            any = true;
        }
    if (!any) {
        x_axis(out, f, Scale{0, 1, f.plot_left(), f.plot_right(), false}, Ticks{}, x_label);
        y_axis(out, f, Scale{0, 1, f.plot_bottom(), f.plot_top(), false}, Ticks{}, y_label);
        message(out, f, "no values");
        svg_close(out);
        return;
    }
    Scale xs{0, 1, f.plot_left(), f.plot_right(), false}, ys{0, 1, f.plot_bottom(), f.plot_top(), false};
    // fit_range sets the range of xs while the arguments are evaluated; x_axis takes xs by
    // reference and reads it afterwards. The dots below need both scales fitted, so the axes come
    // first.
    x_axis(out, f, xs, fit_range(xs, x0, x1, x_target(f)), x_label);
    y_axis(out, f, ys, fit_range(ys, y0, y1, y_target(f)), y_label);
    // Each point a zero-length segment with round caps: a dot in a dozen bytes.
    std::string path;
    // Thinning picks from all n pairs before the finite test, so missing values can leave fewer
    // dots than the limit.
    for (const std::size_t i : thin_indices(n, 20000))
        if (std::isfinite(x[i]) && std::isfinite(y[i]))
            path += "M" + coord(place(xs, x[i])) + " " + coord(place(ys, y[i])) + "h0";
    out += std::string("<path class=\"dots\" stroke=\"") + kInk + "\" d=\"" + path + "\"/>";
    svg_close(out);
}

}  // namespace report
