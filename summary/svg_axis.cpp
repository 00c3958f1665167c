/*
 * Draws the frame, axes and tick labels of the report's SVG pictures and measures text to fit
 * them. A caller normally has fit_range set a Scale's data range and return its ticks, then
 * appends to one string with svg_open, the axes and svg_close, in that order. place maps a data
 * value to a pixel by the same Scale for the axes and for whatever is plotted. The small relative
 * tolerances throughout keep rounding errors from dropping or adding a tick at the ends.
 */
#include "svg_axis.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "printable.hpp"
#include "report_escape.hpp"
#include "utf8.hpp"

namespace report {

namespace {

// The round step (1, 2 or 5 times a power of ten) nearest to `rough`.
double round_step(double rough) {
    // For 0.8 the power is 0.1 and norm is 8, so m is 10 and the step becomes 1.
    const double mag = std::pow(10.0, std::floor(std::log10(rough)));
    const double norm = rough / mag;
    const double m = norm < 1.5 ? 1.0 : norm < 3.0 ? 2.0 : norm < 7.0 ? 5.0 : 10.0;
    return m * mag;
}

// The round step below `step` (5 -> 2 -> 1 -> 0.5 ...).
double smaller_step(double step) {
    // The 1e-9 keeps a step that is a power of ten from falling into the decade below when its
    // logarithm is rounded down.
    const double mag = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / mag;
    if (m > 4.5)
        return 2.0 * mag;
    if (m > 1.5)
        return mag;
    return 0.5 * mag;
}

std::vector<double> multiples_inside(double lo, double hi, double step) {
    std::vector<double> at;
    const double eps = step * 1e-9;
    // From 0.3 to 1.1 with step 0.5, k starts at 1 and gives 0.5 and 1. Multiplying k by the step
    // avoids the error that repeated addition would build up, and the test on k turns a negative
    // zero into 0.
    for (double k = std::ceil((lo - eps) / step); k * step <= hi + eps; k += 1.0)
        at.push_back(std::fabs(k) < 0.5 ? 0.0 : k * step);
    return at;
}

}  // namespace

Ticks nice_ticks(double lo, double hi, int target) {
    Ticks t;
    // An empty or non-finite range gets at most one tick, at lo, and its step is left unset.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) {
        if (std::isfinite(lo))
            t.at.push_back(lo);
        return t;
    }
    t.step = round_step((hi - lo) / std::max(target, 1));
    t.at = multiples_inside(lo, hi, t.step);
    // The rounded step can be too coarse to put two multiples in the range, so it is reduced until
    // two fit.
    while (t.at.size() < 2) {
        t.step = smaller_step(t.step);
        t.at = multiples_inside(lo, hi, t.step);
    }
    return t;
}

void widen_to_ticks(double& lo, double& hi, int target) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0.0;
        hi = 1.0;
        return;
    }
    if (hi < lo)
        std::swap(lo, hi);
    // A single value is given a range of 10 percent to each side, so 5 becomes 4.5 to 5.5, and 0
    // becomes -1 to 1.
    if (hi == lo) {
        const double d = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
        lo -= d;
        hi += d;
    }
    // From 0.3 to 9.7 with target 5 the step is 2, and the ends move out to 0 and 10.
    const double step = nice_ticks(lo, hi, target).step;
    lo = std::floor(lo / step + 1e-9) * step;
    hi = std::ceil(hi / step - 1e-9) * step;
}

Ticks log_ticks(double lo, double hi) {
    Ticks t;
    if (!(lo > 0.0) || !(hi > lo) || !std::isfinite(hi))
        return nice_ticks(lo, hi);
    // k0 and k1 are the first and last whole powers of ten inside the range: 0.5 to 2000 gives 0
    // and 3, so the ticks are 1, 10, 100 and 1000.
    const int k0 = static_cast<int>(std::ceil(std::log10(lo) - 1e-9));
    const int k1 = static_cast<int>(std::floor(std::log10(hi) + 1e-9));
    if (k1 - k0 >= 1) {
        const int every = (k1 - k0) / 6 + 1;  // at most about seven decades labelled
        for (int k = k0; k <= k1; k += every)
            t.at.push_back(std::pow(10.0, k));
        return t;
    }
    // Fewer than two powers of ten fit, so 1, 2 and 5 times each power are tried: 2 to 30 gives 2,
    // 5, 10 and 20. Starting at k0 - 1 covers the part below the first whole power.
    for (int k = k0 - 1; k <= k1; ++k)
        for (const double m : {1.0, 2.0, 5.0}) {
            const double v = m * std::pow(10.0, k);
            if (v >= lo * (1 - 1e-9) && v <= hi * (1 + 1e-9))
                t.at.push_back(v);
        }
    if (t.at.size() >= 3)
        return t;
    return nice_ticks(lo, hi, 4);  // less than a factor of ten: round linear values
}

std::string tick_label(double v, double step) {
    if (step > 0.0 && std::fabs(v) < step * 1e-6)
        v = 0.0;
    const double a = std::fabs(v);
    if (step <= 0.0 || a >= 1e6 || (a != 0.0 && a < 1e-4))
        return format_number("%g", v);
    // Just enough decimals to show the step: 0.05 needs 2, and 20 needs none, its negative result
    // being clamped to 0.
    const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 10);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // A small negative value can round to "-0.00"; the sign is removed when only zeros are left.
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-')
        s.erase(0, 1);
    return s;
}

// Linear from d0..d1 to p0..p1: 2.5 on 0..10 over pixels 50..250 lands at 100. p1 may be less than
// p0, as for an axis that grows upwards. Values outside the range are extrapolated, not clamped.
double place(const Scale& s, double v) {
    double a = s.d0, b = s.d1;
    if (s.log) {
        if (!(v > 0.0) || !(a > 0.0) || !(b > 0.0))
            return s.p0;
        a = std::log10(a);
        b = std::log10(b);
        v = std::log10(v);
    }
    if (b == a)
        return 0.5 * (s.p0 + s.p1);
    return s.p0 + (v - a) / (b - a) * (s.p1 - s.p0);
}

Ticks fit_range(Scale& s, double lo, double hi, int target) {
    if (s.log) {
        if (hi / lo < 1.02) {
            lo /= 1.01;
            hi *= 1.01;
        }
        // The margin is 4 percent of the range in logarithms at each end, so 1 to 100 becomes
        // about 0.83 to 120. This branch needs lo above 0 and hi not below it.
        const double pad = std::pow(hi / lo, 0.04);
        s.d0 = lo / pad;
        s.d1 = hi * pad;
        return log_ticks(s.d0, s.d1);
    }
    widen_to_ticks(lo, hi, target);
    s.d0 = lo;
    s.d1 = hi;
    return nice_ticks(lo, hi, target);
}

// title_markup is inserted as it stands, so text in it must be escaped by the caller, whereas the
// axis functions escape their labels themselves.
void svg_open(std::string& out, const Frame& f, const std::string& title_markup, const std::string& css_class) {
    out += "<svg class=\"" + css_class + "\" width=\"" + coord(f.width) + "\" height=\"" + coord(f.height) +
           "\" viewBox=\"0 0 " + coord(f.width) + " " + coord(f.height) + "\" role=\"img\">";
    out += "<rect class=\"bg\" width=\"" + coord(f.width) + "\" height=\"" + coord(f.height) + "\"/>";
    out += "<rect class=\"area\" x=\"" + coord(f.plot_left()) + "\" y=\"" + coord(f.plot_top()) + "\" width=\"" +
           coord(f.plot_right() - f.plot_left()) + "\" height=\"" + coord(f.plot_bottom() - f.plot_top()) + "\"/>";
    if (!title_markup.empty())
        out += "<text class=\"title\" x=\"" + coord(f.plot_left()) + "\" y=\"16\">" + title_markup + "</text>";
}

void svg_close(std::string& out) { out += "</svg>\n"; }

namespace {

// A generous width of a tick label in the 11-pixel sans-serif of the
// pictures (digits are about 6.2 pixels wide there).
double label_width(const std::string& text) { return 6.8 * static_cast<double>(text.size()); }

bool inside(const Scale& s, double v) {
    // The ends are ordered first, so a scale that runs from high to low works as well.
    const double a = std::min(s.d0, s.d1), b = std::max(s.d0, s.d1);
    const double eps = (b - a) * 1e-9;
    return v >= a - eps && v <= b + eps;
}

}  // namespace

void x_axis(std::string& out, const Frame& f, const Scale& s, const Ticks& t, const std::string& label) {
    const std::string y = coord(f.plot_bottom());
    out += "<g class=\"axis\"><path d=\"M" + coord(f.plot_left()) + " " + y + "H" + coord(f.plot_right());
    for (const double v : t.at)
        if (inside(s, v))
            out += "M" + coord(place(s, v)) + " " + y + "v5";
    out += "\"/>";
    for (const double v : t.at)
        if (inside(s, v)) {
            // A label that would cross the picture's edge is moved in to end there.
            const std::string text = tick_label(v, t.step);
            const double half = 0.5 * label_width(text);
            // A five-character label is taken as 34 pixels wide, so its centre stays at least 18
            // from the left edge. The inner max keeps the upper bound from falling below the lower
            // one in a very narrow picture, which std::clamp requires.
            const double x = std::clamp(place(s, v), half + 1.0, std::max(half + 1.0, f.width - half - 1.0));
            out += "<text class=\"tk\" x=\"" + coord(x) + "\" y=\"" + coord(f.plot_bottom() + 17) +
                   "\" text-anchor=\"middle\">" + text + "</text>";
        }
    out += "<text class=\"lab\" x=\"" + coord(0.5 * (f.plot_left() + f.plot_right())) + "\" y=\"" +
           coord(f.height - 6) + "\" text-anchor=\"middle\">" + escape(label) + "</text></g>";
}

void y_axis(std::string& out, const Frame& f, const Scale& s, const Ticks& t, const std::string& label) {
    const std::string x = coord(f.plot_left());
    out += "<g class=\"axis\"><path d=\"M" + x + " " + coord(f.plot_top()) + "V" + coord(f.plot_bottom());
    for (const double v : t.at)
        if (inside(s, v))
            out += "M" + x + " " + coord(place(s, v)) + "h-5";
    out += "\"/>";
    for (const double v : t.at)
        if (inside(s, v))
            out += "<text class=\"tk\" x=\"" + coord(f.plot_left() - 8) + "\" y=\"" + coord(place(s, v) + 4) +
                   "\" text-anchor=\"end\">" + tick_label(v, t.step) + "</text>";
    const std::string cy = coord(0.5 * (f.plot_top() + f.plot_bottom()));
    out += "<text class=\"lab\" transform=\"translate(13 " + cy + ") rotate(-90)\" text-anchor=\"middle\">" +
           escape(label) + "</text></g>";
}

namespace {

// The width of the character at text[i] and its length in bytes.
double char_width(std::string_view text, std::size_t i, std::size_t& n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        n = 1;
        // strchr also finds the terminating zero of its string, so a zero byte has to be excluded.
        if (std::strchr("WMmw@%", c) != nullptr && c != 0)
            return 12.5;
        return c >= 'A' && c <= 'Z' ? 9.0 : 7.4;
    }
    n = hrm::utf8_length(text, i);
    if (n == 0)
        n = 1;  // shown as the four characters \xfe
    return n == 1 ? 4 * 7.4 : 12.5;
}

}  // namespace

double bold_width(std::string_view text) {
    double w = 0.0;
    for (std::size_t i = 0, n = 1; i < text.size(); i += n)
        w += char_width(text, i, n);
    return w;
}

std::string fitted(std::string_view text, double px) {
    if (bold_width(text) <= px)
        return std::string(text);
    const double ellipsis = 12.5;
    double w = 0.0;
    std::size_t i = 0;
    for (std::size_t n = 1; i < text.size(); i += n) {
        // Whole characters are taken while they and the ellipsis fit, so a multi-byte one is never
        // split. "abcdef" is 44.4 wide; at 40 pixels "abc" and the ellipsis take 34.7, and a
        // fourth letter would not fit.
        const double cw = char_width(text, i, n);
        if (w + cw + ellipsis > px)
            break;
        w += cw;
    }
    return std::string(text.substr(0, i)) + "\xE2\x80\xA6";
}

}  // namespace report
