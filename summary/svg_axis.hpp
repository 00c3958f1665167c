// Axes of the report's plots: where the ticks go, how they are labelled, and
// how a data value maps to a position in the picture (linear or log scale).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report {

// Tick positions of an axis and the step between them (on a log axis the
// positions are data values and the step is 0).
struct Ticks {
    std::vector<double> at;
    double step = 0.0;
};

// Round ticks (1, 2 or 5 times a power of ten apart) inside [lo, hi], about
// `target` of them and never fewer than two for a range of positive width.
Ticks nice_ticks(double lo, double hi, int target = 5);
// The range [lo, hi] widened outward to the nearest ticks of nice_ticks, so a
// plot's frame starts and ends on a labelled value. A range of zero width
// (a constant parameter) is widened around its value first.
void widen_to_ticks(double& lo, double& hi, int target = 5);
// Ticks of a log axis over [lo, hi] (both > 0): powers of ten, and 2 and 5
// times them when the range spans too few decades; linear ticks in between
// when the range is narrower than a factor of ten.
Ticks log_ticks(double lo, double hi);
// A tick's label with as many decimals as the step needs, no "-0", and %g
// form for very large or very small magnitudes.
std::string tick_label(double v, double step);

// Maps data values in [d0, d1] to positions p0..p1 (pixels); with log set,
// in log10 of the values.
struct Scale {
    double d0 = 0.0, d1 = 1.0;
    double p0 = 0.0, p1 = 1.0;
    bool log = false;
};
double place(const Scale& s, double v);

// Sets the data range of s to hold [lo, hi] and returns its ticks: on a log
// scale padded by 4% of the range's decades (a range narrower than 2% first
// widened to 2%), on a linear one widened to round ticks (about target).
Ticks fit_range(Scale& s, double lo, double hi, int target);

// The plot area of one picture, in pixels, inside a frame of the given size.
struct Frame {
    double width = 560, height = 180;
    double left = 62, right = 14, top = 26, bottom = 44;
    double plot_left() const { return left; }
    double plot_right() const { return width - right; }
    double plot_top() const { return top; }
    double plot_bottom() const { return height - bottom; }
};

// Opens an <svg> of the frame's size with a title line (already escaped
// text or markup) and a plain background; close it with svg_close.
void svg_open(std::string& out, const Frame& f, const std::string& title_markup, const std::string& css_class = "plot");
void svg_close(std::string& out);
// Horizontal axis at the bottom of the plot area: line, tick marks, tick
// labels and the axis label; and the vertical axis at its left. The ticks
// are drawn where they fall inside the scale's data range.
void x_axis(std::string& out, const Frame& f, const Scale& s, const Ticks& t, const std::string& label);
void y_axis(std::string& out, const Frame& f, const Scale& s, const Ticks& t, const std::string& label);

// A generous width of bold 11 or 12-pixel sans-serif text: wide letters
// (W, M, m, w) and every character beyond ASCII (CJK is full width) count
// the most, so that a label estimated to fit does.
double bold_width(std::string_view text);
// The text, or its first characters and "…", no wider (by bold_width) than
// px.
std::string fitted(std::string_view text, double px);

}  // namespace report
