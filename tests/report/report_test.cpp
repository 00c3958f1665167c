/*
 * Checks the report in two layers: the numeric and drawing helpers (ticks, thinning, quantiles,
 * densities, escaping, chain statistics) against worked values or slower direct computations, and
 * whole pages built by report_page. The page tests fill a SyntheticRun from a SyntheticShape, then
 * change single fields of run.input where a case needs it, and only then render. Pages and
 * pictures are examined as plain text: count_of counts a piece of markup and between cuts out
 * attribute values or elements, so these tests depend on the exact spelling of the generated
 * markup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "chain_stats.hpp"
#include "report_page.hpp"
#include "report_stats.hpp"
#include "report_escape.hpp"
#include "svg_axis.hpp"
#include "svg_diagnostics.hpp"
#include "svg_plots.hpp"
#include "synthetic_run.hpp"

using namespace report;

namespace {

// Counts occurrences that don't overlap, since the search resumes behind each match: "aa" is found
// once in "aaa". The text looked for must not be empty, or the position would never advance.
int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The text between `open` and the next `close` at each occurrence of open.
std::vector<std::string> between(const std::string& text, const std::string& open, const std::string& close) {
    std::vector<std::string> out;
    // The search resumes one character after the opening, not after the closing text, so an
    // opening that lies inside an earlier piece gives a piece of its own.
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const std::size_t start = at + open.size(), end = text.find(close, start);
        // An opening with no closing text after it ends the search, and the pieces found so far
        // are returned.
        if (end == std::string::npos)
            break;
        out.push_back(text.substr(start, end - start));
    }
    return out;
}

}  // namespace

// The ticks are round multiples inside the range: -3.2 to 7.9 has step 2 and so starts at -2 and
// stops at 6, because -4 and 8 lie outside. The labels take their decimals from the step, so all
// labels of an axis have the same number: step 0.05 turns 0.5 into "0.50".
TEST(Ticks, RoundValuesForTypicalRanges) {
    struct Case {
        double lo, hi;
        std::vector<double> ticks;
        std::vector<std::string> labels;
    } cases[] = {
        {0.0, 1.0, {0, 0.2, 0.4, 0.6, 0.8, 1.0}, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {0.13, 0.87, {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}, {"0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8"}},
        {-3.2, 7.9, {-2, 0, 2, 4, 6}, {"-2", "0", "2", "4", "6"}},
        {0.9995, 1.0005, {0.9996, 0.9998, 1.0, 1.0002, 1.0004}, {"0.9996", "0.9998", "1.0000", "1.0002", "1.0004"}},
        {1001, 100000, {20000, 40000, 60000, 80000, 100000}, {"20000", "40000", "60000", "80000", "100000"}},
        {-0.3, 0.1, {-0.3, -0.2, -0.1, 0.0, 0.1}, {"-0.3", "-0.2", "-0.1", "0.0", "0.1"}},
        // A range narrower than one round step still gets two ticks.
        {0.41, 0.59, {0.45, 0.5, 0.55}, {"0.45", "0.50", "0.55"}},
    };
    for (const Case& c : cases) {
        const Ticks t = nice_ticks(c.lo, c.hi);
        ASSERT_EQ(t.at.size(), c.ticks.size()) << c.lo << " " << c.hi;
        for (std::size_t i = 0; i < t.at.size(); ++i) {
            EXPECT_NEAR(t.at[i], c.ticks[i], 1e-12) << c.lo << " " << c.hi << " tick " << i;
            EXPECT_EQ(tick_label(t.at[i], t.step), c.labels[i]) << c.lo << " " << c.hi;
        }
    }
}

TEST(Ticks, EveryRangeGetsEvenlySpacedTicksInside) {
    // The fixed seed repeats the same ranges on each run with a given standard library. The ranges
    // span twelve orders of magnitude, so the loop checks properties that hold at any scale and
    // not particular values.
    std::mt19937_64 g(11);
    std::uniform_real_distribution<double> exponent(-6, 6), u(-1, 1);
    for (int i = 0; i < 2000; ++i) {
        const double scale = std::pow(10.0, exponent(g));
        double lo = u(g) * scale, hi = lo + std::fabs(u(g)) * scale + 1e-300;
        const Ticks t = nice_ticks(lo, hi);
        ASSERT_GE(t.at.size(), 2u) << lo << " " << hi;
        EXPECT_LE(t.at.size(), 11u) << lo << " " << hi;
        for (std::size_t k = 0; k < t.at.size(); ++k) {
            // The slack is a fraction of the range's width, as a fixed one would be too strict for
            // ranges near 1e6 and meaningless for those near 1e-6.
            EXPECT_GE(t.at[k], lo - 1e-9 * (hi - lo));
            EXPECT_LE(t.at[k], hi + 1e-9 * (hi - lo));
            if (k > 0) {
                EXPECT_NEAR(t.at[k] - t.at[k - 1], t.step, 1e-6 * t.step);
            }
            // A tick at zero that is computed by adding steps can come out as a tiny negative
            // number, and plain rounding in the label would leave its minus sign.
            EXPECT_NE(tick_label(t.at[k], t.step), "-0");
        }
        // Widening lands on ticks and keeps the range.
        double wlo = lo, whi = hi;
        widen_to_ticks(wlo, whi);
        EXPECT_LE(wlo, lo);
        EXPECT_GE(whi, hi);
    }
}

TEST(Ticks, DegenerateRangesAndLogAxes) {
    // A range of no width can't be divided into steps, so widening has to open it on both sides:
    // around 5 for a single value of 5, and to exactly -1 and 1 for zero. An end that is NaN gives
    // the range 0 to 1.
    double lo = 5, hi = 5;
    widen_to_ticks(lo, hi);
    EXPECT_LT(lo, 5);
    EXPECT_GT(hi, 5);
    lo = hi = 0;
    widen_to_ticks(lo, hi);
    EXPECT_DOUBLE_EQ(lo, -1);
    EXPECT_DOUBLE_EQ(hi, 1);
    lo = std::nan("");
    hi = 1;
    widen_to_ticks(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);

    // Four decades get the powers of ten alone; 0.15 to 6 is under two decades and gets the 1, 2,
    // 5 series, starting at 0.2.
    EXPECT_EQ(log_ticks(0.01, 100).at, (std::vector<double>{0.01, 0.1, 1, 10, 100}));
    EXPECT_EQ(log_ticks(0.15, 6).at, (std::vector<double>{0.2, 0.5, 1, 2, 5}));
    // Of the 1, 2, 5 series only 1 lies between 0.8 and 1.25, too few to read a scale from. The
    // positive step belongs to the evenly spaced ticks used instead.
    const Ticks narrow = log_ticks(0.8, 1.25);  // linear round values inside
    ASSERT_GE(narrow.at.size(), 2u);
    EXPECT_GT(narrow.step, 0);
    for (const double v : narrow.at) {
        EXPECT_GE(v, 0.8);
        EXPECT_LE(v, 1.25);
    }
    // A value that rounds to zero loses its sign but keeps the decimals of the step: one for 0.2,
    // none for 5. With a step of 0 there are no decimals to derive, and the label shows the value
    // in its short general form.
    EXPECT_EQ(tick_label(-1e-17, 0.2), "0.0");
    EXPECT_EQ(tick_label(-1e-17, 5), "0");
    EXPECT_EQ(tick_label(1e-7, 0), "1e-07");

    // The scale maps 0.1 to 10 logarithmically onto 0 to 200. The value 1 is one of the two
    // decades along, hence 100.
    const Scale s{0.1, 10, 0, 200, true};
    EXPECT_DOUBLE_EQ(place(s, 1.0), 100);
    EXPECT_DOUBLE_EQ(place(s, 10.0), 200);
    EXPECT_DOUBLE_EQ(place(s, -1.0), 0);  // not positive: drawn at the axis start, never NaN
}

// Evenly means that the gaps between kept indices differ by at most one. For 1001 values and a
// limit of 1000 there are 999 gaps to cover a distance of 1000, so one gap is 2 and the others 1;
// for 7 values and a limit of 3 the indices are 0, 3 and 6.
TEST(Thinning, AtMostTheLimitEvenlyWithBothEnds) {
    struct Case {
        std::size_t n, max;
    } cases[] = {{0, 1000}, {1, 1000}, {999, 1000}, {1000, 1000}, {1001, 1000}, {50000, 1000}, {100000, 1000}, {7, 3}};
    for (const Case& c : cases) {
        const std::vector<std::size_t> idx = thin_indices(c.n, c.max);
        ASSERT_EQ(idx.size(), std::min(c.n, c.max)) << c.n;
        // With no values there are no indices, and front() and back() must not be called on an
        // empty vector.
        if (c.n == 0)
            continue;
        EXPECT_EQ(idx.front(), 0u);
        EXPECT_EQ(idx.back(), c.n - 1);
        std::size_t gap_lo = c.n, gap_hi = 0;
        for (std::size_t i = 1; i < idx.size(); ++i) {
            // Strictly increasing indices mean that no draw is kept twice. It also has to hold
            // before the subtractions below, which are unsigned and would wrap around.
            ASSERT_GT(idx[i], idx[i - 1]);
            gap_lo = std::min(gap_lo, idx[i] - idx[i - 1]);
            gap_hi = std::max(gap_hi, idx[i] - idx[i - 1]);
        }
        // A single index has no gap: gap_hi would still be 0 and gap_lo n, and their unsigned
        // difference would wrap to a huge number.
        if (idx.size() > 1) {
            EXPECT_LE(gap_hi - gap_lo, 1u) << c.n;
        }
    }
}

TEST(Trace, DrawsAtMostTheLimitOfPointsAChainAndBreaksAtNonFinite) {
    // The second chain has its NaN at index 150, which leaves 150 draws before it and 149 after
    // it.
    std::vector<double> a(50000), b(300);
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = std::sin(0.001 * static_cast<double>(i));
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = i == 150 ? std::nan("") : 0.5;
    TraceInput in;
    in.chains = {std::span<const double>(a), std::span<const double>(b)};
    in.value_label = "value";
    std::string svg;
    svg_trace(svg, in, Frame{});
    std::vector<int> points;
    // A point is written as "x,y", so the commas in a points attribute count the points of that
    // line.
    for (const std::string& line : between(svg, "<polyline", "/>"))
        points.push_back(count_of(between(line, "points=\"", "\"").at(0), ","));
    // Chain 1 is thinned to the limit; chain 2 is split at its NaN.
    EXPECT_EQ(points, (std::vector<int>{static_cast<int>(kTracePoints), 150, 149}));
    EXPECT_EQ(svg.find("nan"), std::string::npos);
}

// The selection shortcut gives the very quantiles of the sorted values, ties
// and the ends included.
TEST(Quantile, SelectionEqualsTheSortedQuantileBitForBit) {
    std::mt19937_64 g(5);
    // Rounding to quarters makes many ties. For odd n the factor n % 2 adds a little noise that
    // separates them, so the sizes 2, 10 and 20000 test tied values and 1, 3 and 999 distinct
    // ones.
    for (const std::size_t n : {1u, 2u, 3u, 10u, 999u, 20000u}) {
        std::vector<double> v(n);
        for (double& x : v)
            x = std::round(synthetic_normal(g) * 4.0) / 4.0 + 1e-3 * synthetic_normal(g) * (n % 2);
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        for (const double p : {0.0, 0.05, 0.25, 0.5, 0.75, 0.95, 1.0}) {
            // Each p starts from a fresh copy in the original order, so whatever a selection does
            // to the order of its input can't help or disturb the next one.
            std::vector<double> work = v;
            EXPECT_EQ(quantile7_select(work, p), summary::quantile7(sorted, p)) << n << " " << p;
        }
    }
    std::vector<double> none;
    EXPECT_TRUE(std::isnan(quantile7_select(none, 0.5)));
}

// The draws are normal with mean 1 and standard deviation 2. The area is taken by the trapezoid
// rule over the 256 grid points; its tolerance of 0.01 leaves room for the tails cut off at the
// ends of the grid.
TEST(Density, BinnedEstimateAgreesWithTheDirectSumAndIntegratesToOne) {
    std::mt19937_64 g(3);
    std::vector<double> v(20000);
    for (double& x : v)
        x = synthetic_normal(g) * 2.0 + 1.0;
    const Density d = kernel_density(v);
    ASSERT_EQ(d.x.size(), 256u);
    double area = 0;
    for (std::size_t i = 1; i < d.x.size(); ++i)
        area += 0.5 * (d.y[i] + d.y[i - 1]) * (d.x[i] - d.x[i - 1]);
    EXPECT_NEAR(area, 1.0, 0.01);
    // Three grid points, one near the middle and one towards each side, are recomputed as the
    // plain sum of a Gaussian kernel over all draws, using the bandwidth that the estimate
    // reports. The fixed part of the tolerance matters in the tails, where 1% of the density is
    // next to nothing.
    for (const std::size_t i : {40u, 128u, 200u}) {
        double direct = 0;
        for (const double x : v) {
            const double t = (d.x[i] - x) / d.bandwidth;
            direct += std::exp(-0.5 * t * t);
        }
        direct /= static_cast<double>(v.size()) * d.bandwidth * std::sqrt(2 * M_PI);
        EXPECT_NEAR(d.y[i], direct, 0.01 * direct + 1e-4) << "at " << d.x[i];
    }
    EXPECT_TRUE(kernel_density(std::vector<double>(100, 3.0)).x.empty());  // constant: drawn as a line
    // A single value has no spread to derive a bandwidth from, so the result is empty as for
    // constant draws.
    EXPECT_TRUE(kernel_density({1.0}).x.empty());
}

TEST(Escape, MarkupCharactersAndControlBytes) {
    EXPECT_EQ(escape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
    // Control bytes become U+FFFD, the three bytes EF BF BD, as they may not appear in the markup
    // as they are. Tab and newline are exempt, as the next check shows.
    EXPECT_EQ(escape(std::string("x\x01y\x7f", 4)), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
    EXPECT_EQ(escape("tab\tand\nnewline \xC3\xA9"), "tab\tand\nnewline \xC3\xA9");
    // FE never occurs in UTF-8, 80 is a continuation byte without a lead, and E2 82 is a
    // three-byte character cut short. The "<" that cuts it short is not swallowed as its third
    // byte and still gets escaped.
    EXPECT_EQ(escape("run\xfe\x80 \xe2\x82<"), "run\\xfe\\x80 \\xe2\\x82&lt;");  // not UTF-8: shown as \xNN
    // C2 85 is well-formed UTF-8 but encodes the control character U+0085, so it is replaced too;
    // the four-byte character after it passes unchanged.
    EXPECT_EQ(escape("\xc2\x85\xf0\x9f\x98\x80"), "\xEF\xBF\xBD\xf0\x9f\x98\x80");
    // Coordinates have at most one decimal, without a trailing ".0" or a negative zero. 12.25 is
    // exact in binary, and its "12.3" shows that halves round away from zero, where printf's usual
    // rounding to even would give 12.2.
    EXPECT_EQ(coord(-0.04), "0");
    EXPECT_EQ(coord(-0.06), "-0.1");
    EXPECT_EQ(coord(12.25), "12.3");
    EXPECT_EQ(coord(-3.0), "-3");
    // Seventeen significant digits are enough to read back the same double.
    EXPECT_EQ(exact(0.1), "0.10000000000000001");
    EXPECT_EQ(exact(std::nan("")), "NA");
}

// A page whose user-supplied text tries to load things or break the markup
// stays one self-contained document.
TEST(Page, SelfContainedWhateverTheFolderNames) {
    SyntheticRun run;
    SyntheticShape shape;
    shape.kept = 200;
    make_synthetic_run(run, shape);
    // The texts try an element with an event handler, a style sheet import and a warning that
    // closes its list item to open a script.
    run.input.run.chains[0] = "<img src=x onerror=alert(1)>";
    run.input.run.chains[1] = "url(http://example.org/a.css) @import \"b\"";
    run.input.warnings.push_back("</li><script>fetch('http://example.org')</script>");
    const std::string page = report_page(run.input);
    // Markup that could load anything: checked in every tag and in the style
    // sheet (the same words as text are harmless and do appear, escaped).
    int tags = 0;
    // Cutting at "<" and ">" yields the tags because these characters are escaped in text. If an
    // escape were missing, the hostile text would turn up here as a tag and match the banned list.
    for (const std::string& inner : between(page, "<", ">")) {
        ++tags;
        const std::string t = "<" + inner + ">";
        for (const char* banned : {"<img", "<script", "<link", "<iframe", "<object", "<embed", "<base", "<meta http",
                                   "<image", "<use", "<foreignObject", " src=", "xlink:href", "url(", " on"})
            EXPECT_EQ(t.find(banned), std::string::npos) << t;
        const std::size_t href = t.find(" href=\"");
        if (href != std::string::npos) {
            // The offset 7 is the length of the searched text, a space and href=" together, so
            // this is the first character of the link target.
            EXPECT_EQ(t[href + 7], '#') << t;  // links only to the page's own sections
        }
    }
    // Guards against a page so short that the loop above had next to nothing to check.
    EXPECT_GT(tags, 1000);
    const std::string style = page.substr(page.find("<style>"), page.find("</style>") - page.find("<style>"));
    for (const char* banned : {"url(", "@import", "@font-face"})
        EXPECT_EQ(style.find(banned), std::string::npos) << banned;
    // The folder name has to be shown in escaped form; dropping it would also pass the checks
    // above.
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    // Every opened picture is closed.
    EXPECT_EQ(count_of(page, "<svg "), count_of(page, "</svg>"));
}

TEST(Page, TableCarriesTheSummaryNumbersExactly) {
    SyntheticRun run;
    SyntheticShape shape;
    shape.kept = 50;
    make_synthetic_run(run, shape);
    // The sum 0.1 + 0.2 differs from 0.3 only in the last bits, so a label of fewer than 17 digits
    // would read back as another number. The other two values try NaN and a very small magnitude.
    run.input.table.rows[0].values[0] = 0.1 + 0.2;
    run.input.table.rows[0].values[1] = std::nan("");
    run.input.table.rows[0].values[2] = -1.2345678901234567e-300;
    const std::string page = report_page(run.input);
    const std::size_t start = page.find("<tbody>"), end = page.find("</tbody>");
    ASSERT_NE(start, std::string::npos);
    const std::string body = page.substr(start, end - start);
    std::size_t r = 0;
    // Rows and cells are matched with the input by position, so the table has to keep the order of
    // the input's rows and columns. The counts after the loops catch rows or cells that are
    // missing at the end.
    for (const std::string& row : between(body, "<tr", "</tr>")) {
        ASSERT_LT(r, run.input.table.rows.size());
        const ReportTableRow& want = run.input.table.rows[r++];
        EXPECT_EQ(between(row, "<th>", "</th>").at(0), escape(want.variable));
        std::size_t c = 0;
        for (const std::string& text : between(row, "data-v=\"", "\"")) {
            // NaN is unequal to itself and needs its own comparison by text.
            if (std::isnan(want.values[c]))
                EXPECT_EQ(text, "NA");
            else
                EXPECT_EQ(std::strtod(text.c_str(), nullptr), want.values[c]) << want.variable << " column " << c;
            ++c;
        }
        EXPECT_EQ(c, run.input.table.columns.size());
    }
    EXPECT_EQ(r, run.input.table.rows.size());
}

TEST(Page, TheSameWhateverTheNumberOfThreads) {
    SyntheticRun run;
    SyntheticShape shape;
    shape.kept = 400;
    make_synthetic_run(run, shape);
    run.input.threads = 1;
    const std::string one = report_page(run.input);
    for (const int threads : {2, 7, 64}) {
        run.input.threads = threads;
        // Comparing inside EXPECT_TRUE makes a failure print the number of threads and not two
        // whole pages.
        EXPECT_TRUE(report_page(run.input) == one) << threads << " threads";
    }
}

// Each varying parameter gets its row of trace, densities, ranks and
// autocorrelations; a constant one leaves the table and the pictures and is
// named in the one note.
TEST(Page, EveryVaryingParameterGetsItsPicturesWhateverItsShape) {
    struct Case {
        const char* what;
        int chains;
        long kept;
        bool constant;
    } cases[] = {{"four chains", 4, 300, false}, {"one chain", 1, 300, false}, {"a constant rater", 2, 300, true},
                 {"one kept draw", 3, 1, false}, {"no kept draws", 2, 0, false}};
    for (const Case& c : cases) {
        SyntheticRun run;
        SyntheticShape shape;
        shape.chains = c.chains;
        shape.kept = c.kept;
        shape.constant_rater = c.constant;
        make_synthetic_run(run, shape);
        const std::string page = report_page(run.input);
        // The constant rater takes one parameter, phi[0], out of the pictures. With one kept draw
        // or none the count stays the same: the parameters keep their places even when there is
        // nothing to estimate.
        const int params = static_cast<int>(run.input.params.size()) - (c.constant ? 1 : 0);
        EXPECT_EQ(count_of(page, "<div class=\"pair\">"), params) << c.what;
        EXPECT_EQ(count_of(page, "y=\"16\">ranks"), params) << c.what;
        EXPECT_EQ(count_of(page, "y=\"16\">autocorrelation"), params) << c.what;
        EXPECT_EQ(count_of(page, "<svg "), count_of(page, "</svg>")) << c.what;
        // No number may reach the page as NaN or infinity. The second search includes the closing
        // quote, so it finds attribute values that end in inf and not words that contain it.
        EXPECT_EQ(page.find("nan"), std::string::npos) << c.what;
        EXPECT_EQ(page.find("inf\""), std::string::npos) << c.what;
        if (c.constant) {
            EXPECT_NE(page.find("<p class=\"key\" id=\"constants\" data-names=\"phi[0]\">1 parameter is constant in "
                                "every kept draw and left out of the table and the pictures: phi[0] 0.25.</p>"),
                      std::string::npos);
            EXPECT_EQ(page.find("<th>phi[0]</th>"), std::string::npos);
            EXPECT_EQ(page.find(">phi[0] ·"), std::string::npos);
        } else {
            EXPECT_EQ(page.find("id=\"constants\""), std::string::npos) << c.what;
        }
        if (c.kept == 0) {
            EXPECT_NE(page.find("no kept draws"), std::string::npos);
        }
        // Raters: shifts, spreads, each with the absorbing raters marked.
        EXPECT_EQ(count_of(page, "<tspan class=\"note\">(absorbing)</tspan>"), 8) << c.what;
    }
}

// Every monitored examinee in a sorted caterpillar: one picture up to the
// labelled limit, then the sorted rows down several labelled pictures on
// one scale, past kNamedRows unlabelled lines; rows of traces for the first
// few only.
TEST(Page, ManyMonitoredExamineesShareOneCaterpillar) {
    // The four sizes cover the three layouts: 5 and 40 fit one labelled picture, 300 takes five
    // pictures of 60 rows, and 700 is past kNamedRows and gets one picture without labels.
    for (const int monitored : {5, 40, 300, 700}) {
        SyntheticRun run;
        SyntheticShape shape;
        shape.kept = 100;
        shape.monitored = monitored;
        make_synthetic_run(run, shape);
        const std::string page = report_page(run.input);
        const std::size_t start = page.find("<h2 id=\"examinees\">");
        ASSERT_NE(start, std::string::npos) << monitored;
        const std::size_t body = page.find("<div class=\"panels\">", start);  // the caterpillar's pictures
        // The section ends at the first closing div, which works as long as the caterpillar's
        // pictures contain no div of their own.
        const std::string section = page.substr(body, page.find("</div>", body) - body);
        const auto n = static_cast<std::size_t>(monitored);
        const bool named = n <= kNamedRows;
        // The division rounds up, so that a last picture which is only partly filled is counted.
        const std::size_t pictures = n <= kLabelledRows || !named ? 1 : (n + kLabelledRows - 1) / kLabelledRows;
        EXPECT_EQ(count_of(section, "<svg "), static_cast<int>(pictures)) << monitored;
        EXPECT_EQ(count_of(section, "<text class=\"rl"), named ? monitored : 0) << monitored;
        if (!named) {
            EXPECT_NE(section.find(std::to_string(monitored) + " rows, sorted"), std::string::npos);
        } else if (pictures > 1) {
            EXPECT_NE(section.find(">Examinees, sorted 1-60 of 300<"), std::string::npos) << monitored;
            EXPECT_NE(section.find(">Examinees, sorted 241-300 of 300<"), std::string::npos) << monitored;
            // One scale: every picture has the same x axis.
            const std::vector<std::string> ticks = between(section, "<g class=\"axis\">", "</g>");
            ASSERT_EQ(ticks.size(), pictures);
            for (std::size_t i = 1; i < ticks.size(); ++i)
                EXPECT_EQ(ticks[i], ticks[0]);
        }
        const int others = static_cast<int>(run.input.params.size()) - monitored;
        // At most ten monitored examinees get a row of traces, while the other parameters all get
        // theirs: 300 monitored add 10 rows, 5 add 5.
        EXPECT_EQ(count_of(page, "<div class=\"pair\">"), others + std::min(monitored, 10)) << monitored;
        // The rows are in order of their medians, down the pictures.
        if (named) {
            std::vector<double> medians;
            for (const ReportParam& p : run.input.params)
                if (p.name.rfind("theta[", 0) == 0)
                    medians.push_back(p.median);
            std::sort(medians.begin(), medians.end());
            const std::vector<std::string> shown_rows = between(section, "<circle class=\"med\" cx=\"", "\"");
            ASSERT_EQ(shown_rows.size(), medians.size());
            // Neighbours may share a position, as medians can tie.
            for (std::size_t i = 1; i < shown_rows.size(); ++i)
                EXPECT_LE(std::stod(shown_rows[i - 1]), std::stod(shown_rows[i]));
        }
    }
}

// Chains that sample different places fill different rank bins; chains of
// one distribution fill them about evenly; ties share their average rank.
TEST(ChainStats, RankCountsSeparateChainsThatDisagree) {
    std::vector<double> low(100), high(100);
    for (int i = 0; i < 100; ++i) {
        low[static_cast<std::size_t>(i)] = i;
        high[static_cast<std::size_t>(i)] = 1000 + i;
    }
    // The 200 pooled draws are ranked together and each of the four bins takes 50 ranks. All of
    // low ranks below all of high, so low fills the first two bins and high the last two.
    const auto apart = rank_counts({low, high}, 4);
    EXPECT_EQ(apart[0], (std::vector<long>{50, 50, 0, 0}));
    EXPECT_EQ(apart[1], (std::vector<long>{0, 0, 50, 50}));
    // Interleaved: every bin holds a quarter of each chain.
    std::vector<double> odd(100), even(100);
    for (int i = 0; i < 100; ++i) {
        even[static_cast<std::size_t>(i)] = 2 * i;
        odd[static_cast<std::size_t>(i)] = 2 * i + 1;
    }
    EXPECT_EQ(rank_counts({even, odd}, 4)[0], (std::vector<long>{25, 25, 25, 25}));
    // Four 5s of eight draws share rank 2.5: all in the first of two bins.
    const std::vector<double> a = {5, 5, 9, 9}, b = {5, 5, 9, 9};
    // The tied 9s share rank 6.5 in the same way, and each chain has two draws in either bin.
    EXPECT_EQ(rank_counts({a, b}, 2)[0], (std::vector<long>{2, 2}));
    const std::vector<double> bad = {1, std::nan("")};
    // One NaN leaves the pooled ranks undefined, so there are no counts at all, not even for the
    // finite draws.
    EXPECT_TRUE(rank_counts({bad}, 2).empty());
}

TEST(ChainStats, AutocorrelationAndCorrelation) {
    std::mt19937_64 g(11);
    std::normal_distribution<double> z;
    std::vector<double> x(20000), y(20000);
    double v = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // An autoregressive series whose correlation at lag k is 0.9 to the power k, about 0.59 at
        // lag 5. The noise variance of 1 - 0.81 keeps the variance of the series at 1.
        v = 0.9 * v + std::sqrt(1 - 0.81) * z(g);
        x[i] = v;
        y[i] = 1.0 - 2.0 * v;
    }
    // Chains may differ in length: the second is the first 100 draws of x. A largest lag of 40
    // gives 41 values, because lag 0 is included.
    const auto acf = chain_autocorrelations({x, std::span<const double>(x).first(100)}, 40);
    ASSERT_EQ(acf[0].size(), 41u);
    EXPECT_DOUBLE_EQ(acf[0][0], 1.0);
    EXPECT_NEAR(acf[0][1], 0.9, 0.02);  // sd of the lag-1 estimate is about 0.003 here
    EXPECT_NEAR(acf[0][5], std::pow(0.9, 5), 0.05);
    // A flat chain has variance zero, by which both the autocorrelation and the correlation would
    // have to divide; the first is then empty and the second NaN.
    const std::vector<double> flat(50, 2.0);
    EXPECT_TRUE(chain_autocorrelations({flat}, 10)[0].empty());
    EXPECT_NEAR(correlation({x}, {y}), -1.0, 1e-12);
    EXPECT_TRUE(std::isnan(correlation({flat}, {flat})));
    // A parameter is constant only if this holds over all its chains, so one varying chain is
    // enough to deny it. Without chains there is no value to be constant.
    EXPECT_TRUE(is_constant({flat, flat}));
    EXPECT_FALSE(is_constant({flat, x}));
    EXPECT_FALSE(is_constant({}));
}

// The overview names the worst first and counts those past the threshold.
TEST(Overview, WorstFirstWithTheFailuresCounted) {
    OverviewInput in;
    in.title = "R-hat";
    in.value_label = "R-hat";
    in.threshold = 1.01;
    in.names = {"a", "b", "c", "d"};
    // Only 1.2 and 1.05 exceed 1.01. The NaN counts neither as a failure nor in the total, hence 2
    // of 3, and the worst are listed by size and not in input order.
    in.values = {1.001, 1.2, std::nan(""), 1.05};
    std::string svg;
    svg_overview(svg, in, Frame{620, 260});
    EXPECT_NE(svg.find(">2 of 3 fail; worst: b 1.200, d 1.050<"), std::string::npos) << svg;
    EXPECT_NE(svg.find("(1 NA left out)"), std::string::npos);
    // With smaller values being worse, as for a sample size, the worst is the minimum; 120 is
    // still above the threshold of 100, so all pass and it is named all the same.
    in.larger_is_worse = false;
    in.threshold = 100;
    in.log_scale = true;
    in.values = {400, 800, 120, 1000};
    svg.clear();
    svg_overview(svg, in, Frame{620, 260});
    EXPECT_NE(svg.find(">all pass; worst: c 120<"), std::string::npos) << svg;
}

// A tick label at the picture's edge is moved in to end inside it.
TEST(Ticks, LabelsStayInsideThePicture) {
    Frame f;
    f.width = 300;
    // Half of a five-character label takes 17 units at 6.8 a character, more than this margin of
    // 4. A label centred under a tick at the right end would be cut off, so its x may be at most
    // 283 in a picture 300 wide.
    f.right = 4;
    std::string svg;
    x_axis(svg, f, Scale{0, 20000, f.plot_left(), f.plot_right(), false}, nice_ticks(0, 20000, 3), "sweep");
    for (const std::string& x : between(svg, "<text class=\"tk\" x=\"", "\"")) {
        const double at = std::stod(x);
        EXPECT_LE(at + 0.5 * 6.8 * 5, f.width) << x;  // "20000" centred at x
    }
}
