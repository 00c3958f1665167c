/*
 * Assembles the HTML page by appending to one string from top to bottom: head, navigation, run
 * facts with warnings, table, interval pictures by section, traces and, when given, examinees. A
 * parameter's family, the part of its name before the bracket, selects a FamilyView, and that
 * decides its section, axis and title. The navigation and the sections apply the same conditions
 * separately, so a change to one needs the same change in the other. Trace pictures are drawn on
 * worker threads into separate strings and joined in parameter order, which keeps the output
 * independent of the thread count.
 */
#include "report_page.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "report_stats.hpp"
#include "report_escape.hpp"
#include "svg_palette.hpp"
#include "svg_plots.hpp"
#include "worker_pool.hpp"

namespace report {

namespace {

// How the page shows each family of parameters: its section, the title of
// its interval picture, its axis and whether that axis is logarithmic (the
// spreads) with a reference line at the neutral value.
struct FamilyView {
    // Compared whole with the result of family_of, so "phi" does not match "phi_c".
    const char* family;
    const char* section;  // anchor of the section
    // Null in the fallback view, where the family name serves as the title.
    const char* title;
    const char* unit;
    const char* short_unit;  // the vertical axis of a trace
    bool log_scale;
    double reference;  // NaN for none
    bool sort;
};

const double kNone = std::nan("");

// The section of each entry must equal an anchor in kSections; with any other text the family
// would get neither an interval picture nor a navigation link.
const FamilyView kViews[] = {
    {"phi", "raters", "Rater shifts, sorted", "shift (score points)", "score points", false, 0.0, true},
    {"phi_c", "raters", "Rater shifts minus their mean, sorted", "centred shift (score points)", "score points", false, 0.0, true},
    {"psi", "raters", "Rater spreads, sorted", "spread (score points)", "score points", true, 1.0, true},
    {"mode_shift", "modes", "Mode shifts", "shift (score points)", "score points", false, 0.0, false},
    {"mode_spread", "modes", "Mode spread factors", "spread factor (ratio)", "ratio", true, 1.0, false},
    {"beta", "items", "Item locations", "location (logits)", "logits", false, 0.0, false},
    {"gamma", "items", "Item steps", "step (logits)", "logits", false, 0.0, false},
    {"pop_mean", "population", "Population mean", "proficiency mean (logits)", "logits", false, kNone, false},
    {"pop_var", "population", "Population variance", "proficiency variance (logits squared)", "logits squared", false, kNone, false},
    {"theta", "population", "Proficiencies of the monitored examinees", "proficiency (logits)", "logits", false, 0.0, false},
    // gradex-mc's regressions of the rater shifts and spreads on the rater covariates.
    {"eta", "regression", "Rater-shift regression coefficients (eta)", "coefficient (score points per covariate unit)",
     "score points", false, 0.0, false},
    {"eta_var", "regression", "Rater-shift regression residual variance", "residual variance (score points squared)",
     "score points squared", false, kNone, false},
    {"tau", "regression", "Rater-spread regression coefficients (tau)", "coefficient (score points per covariate unit)",
     "score points", false, 0.0, false},
    {"tau_var", "regression", "Rater-spread regression residual variance", "residual variance (score points squared)",
     "score points squared", false, kNone, false},
};

struct Section {
    const char* anchor;
    const char* heading;
};
// The order here is the order of the links and of the sections on the page.
const Section kSections[] = {
    {"raters", "Raters"},
    {"modes", "Modes"},
    {"items", "Items"},
    {"population", "Population"},
    {"regression", "Rater regression"},
    {"other", "Other parameters"},
};

// A name without a bracket is its own family: find returns npos and substr then takes the whole
// name, so "pop_mean" stays "pop_mean" while "phi[3]" becomes "phi".
std::string family_of(const std::string& name) { return name.substr(0, name.find('[')); }

FamilyView view_of(const std::string& family) {
    for (const FamilyView& v : kViews)
        if (family == v.family)
            return v;
    // A family missing from kViews is still drawn, under "Other parameters", on a linear axis,
    // unsorted and without a reference line.
    return FamilyView{nullptr, "other", nullptr, "value", "value", false, kNone, false};
}

// The class names here must match those written by the functions below and by the SVG code. The
// rule for cells in a warned row undoes the red and bold that the general warn class would pass
// down to them, so only the variable name stands out in red. The break-inside rules keep a trace
// and its density on one printed page.
const char* kStyle = R"(
body{font-family:system-ui,sans-serif;margin:1.5em auto;max-width:1280px;padding:0 1em;color:#111;background:#fff}
h1{font-size:1.5em}h2{font-size:1.25em;margin-top:1.6em;border-bottom:1px solid #bbb}
nav a{margin-right:1em}
dl.run{display:grid;grid-template-columns:max-content auto;gap:.15em 1em}dl.run dt{font-weight:600}dl.run dd{margin:0}
ul.warnings li{margin:.2em 0}.warn{color:#C00000;font-weight:600}.ok{color:#006040}
table.summary tr.warn td{color:#111;font-weight:normal}
table.summary{border-collapse:collapse;font-size:.85em;font-variant-numeric:tabular-nums}
table.summary th,table.summary td{padding:.1em .5em;text-align:right;border-bottom:1px solid #ddd}
table.summary th:first-child{text-align:left}table.summary thead th{border-bottom:2px solid #555}
.panels{display:flex;flex-wrap:wrap;gap:.5em 1em;align-items:flex-start}
.pair{display:flex;flex-wrap:wrap;gap:0 .5em;break-inside:avoid;page-break-inside:avoid}
svg.plot{display:block;max-width:100%;height:auto;break-inside:avoid;page-break-inside:avoid}
svg .bg{fill:#fff}svg .area{fill:#f6f6f6}
svg text{font-size:11px;fill:#222}svg .title{font-size:12px;font-weight:600}svg .lab{font-size:11px}
svg .warn{fill:#C00000}svg .note{fill:#D55E00;font-style:italic}svg .msg{fill:#555;font-style:italic}
svg .axis path{stroke:#333;fill:none}svg .legend path{stroke-width:2;fill:none}
svg .tr polyline{fill:none;stroke-width:1;vector-effect:non-scaling-stroke}
svg .dens{fill:#0072B2;fill-opacity:.25;stroke-width:1.5}svg .spike{stroke-width:2}
svg .bars{fill:#0072B2;fill-opacity:.35;stroke-width:1}
svg .dots{stroke-width:3.5;stroke-linecap:round;stroke-opacity:.6;fill:none}
svg .ref{stroke:#555;stroke-dasharray:4 3;fill:none}
svg .i90{stroke-width:1.5}svg .i50{stroke-width:5}svg .med{fill:#fff;stroke-width:1.5}
p.key{font-size:.9em;color:#333}
@media print{nav{display:none}body{max-width:none;margin:0}h2{break-after:avoid}}
)";

std::string long_text(long v) { return std::to_string(v); }

// A table cell's shown form: diagnostics as the summary prints them.
std::string cell_text(const std::string& column, double v) {
    // Handled first so that a missing diagnostic reads NA in every column instead of taking a
    // printf spelling of NaN.
    if (!std::isfinite(v))
        return shown(v);
    if (column == "rhat")
        return format_number("%.3f", v);
    // Matches by prefix, so any column starting with "ess" is shown as a whole number: 1234.6
    // becomes "1235". The mcse columns below work the same way with two significant digits:
    // 0.01234 becomes "0.012".
    if (column.rfind("ess", 0) == 0)
        return format_number("%.0f", v);
    if (column.rfind("mcse", 0) == 0)
        return shown(v, 2);
    return shown(v, 4);
}

void run_section(std::string& out, const ReportInput& in) {
    const ReportRun& r = in.run;
    out += "<dl class=\"run\">";
    out += "<dt>estimator</dt><dd>" + escape(r.estimator) + "</dd>";
    out += "<dt>chains</dt><dd>" + std::to_string(r.chains.size());
    for (std::size_t c = 0; c < r.chains.size(); ++c)
        out += (c == 0 ? ": " : ", ") + escape(r.chains[c]);
    out += "</dd>";
    out += "<dt>sweeps per chain</dt><dd>" + long_text(r.sweeps) + "</dd>";
    out += "<dt>burn-in</dt><dd>" + long_text(r.burn) + " sweeps dropped from the start of each chain</dd>";
    out += "<dt>thinning</dt><dd>" + (r.thin == 1 ? std::string("every sweep after the burn-in kept")
                                                  : "every " + long_text(r.thin) + "th sweep after the burn-in kept") +
           "</dd>";
    out += "<dt>kept draws</dt><dd>" + long_text(r.kept) + " per chain, " +
           long_text(r.kept * static_cast<long>(r.chains.size())) + " in all</dd>";
    out += "</dl>\n";
    out += "<h2 id=\"warnings\">Warnings</h2>\n";
    // The list of warnings alone decides which text appears; the flags on rows and parameters are
    // not consulted, so the caller has to keep the two in agreement.
    if (in.warnings.empty()) {
        out += "<p class=\"ok\">None: every parameter passes the summary's R-hat and effective sample size checks.</p>\n";
    } else {
        out += "<ul class=\"warnings\">";
        for (const std::string& w : in.warnings)
            out += "<li class=\"warn\">" + escape(w) + "</li>";
        out += "</ul>\n";
    }
}

void table_section(std::string& out, const ReportTable& t) {
    out += "<h2 id=\"table\">Summary table</h2>\n<table class=\"summary\" id=\"summary-table\"><thead><tr><th>variable</th>";
    for (const std::string& c : t.columns)
        out += "<th>" + escape(c) + "</th>";
    out += "</tr></thead><tbody>\n";
    for (const ReportTableRow& row : t.rows) {
        out += std::string("<tr") + (row.warn ? " class=\"warn\"" : "") + "><th>" + escape(row.variable) + "</th>";
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            // A row shorter than the column list is filled up with NaN, shown as NA, so the cells
            // stay under their headings.
            const double v = c < row.values.size() ? row.values[c] : std::nan("");
            // The attribute keeps full precision while the cell shows the rounded form: 0.1 gives
            // data-v "0.10000000000000001" and the text "0.1".
            out += "<td data-v=\"" + exact(v) + "\">" + escape(cell_text(t.columns[c], v)) + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table>\n";
}

// The q5 and q95 fields receive the table's outer quantiles, whatever probabilities prob_lo and
// prob_hi hold. Either diagnostic flag is enough to mark the row.
IntervalRow interval_row(const ReportParam& p) {
    IntervalRow r;
    r.label = p.name;
    r.note = p.note;
    r.warn = p.rhat_warn || p.ess_warn;
    r.q5 = p.q_lo;
    r.q25 = p.q25;
    r.q50 = p.median;
    r.q75 = p.q75;
    r.q95 = p.q_hi;
    return r;
}

// Interval pictures of every family, by section, in the order the families
// first appear among the parameters.
void interval_sections(std::string& out, const ReportInput& in) {
    // The map sorts its keys, so this separate list is what preserves the order of first
    // appearance.
    std::vector<std::string> families;
    std::map<std::string, std::vector<IntervalRow>> rows;
    for (const ReportParam& p : in.params) {
        const std::string fam = family_of(p.name);
        // The lookup has to come before rows[fam] below, which creates the entry; after it, no
        // family would ever look new.
        if (rows.find(fam) == rows.end())
            families.push_back(fam);
        rows[fam].push_back(interval_row(p));
    }
    for (const Section& s : kSections) {
        std::string body;
        for (const std::string& fam : families) {
            const FamilyView v = view_of(fam);
            // Converting one side to std::string compares the characters; two plain char pointers
            // would compare addresses.
            if (std::string(v.section) != s.anchor)
                continue;
            CaterpillarInput c;
            c.title = v.title ? v.title : fam;
            c.rows = rows[fam];
            c.value_label = v.unit;
            c.log_scale = v.log_scale;
            // NaN in the view means no reference line. The flag carries that on, and the value is
            // set to 0 so that no NaN reaches the drawing code.
            c.reference = !std::isnan(v.reference);
            c.reference_value = std::isnan(v.reference) ? 0.0 : v.reference;
            c.sort_by_median = v.sort;
            svg_caterpillar(body, c, 620);
        }
        // The pictures are collected before the heading is written, so a section without
        // parameters leaves no trace on the page.
        if (body.empty())
            continue;
        out += "<h2 id=\"" + std::string(s.anchor) + "\">" + s.heading + "</h2>\n";
        if (std::string(s.anchor) == "regression")
            out += "<p class=\"key\">Each sweep regresses the sampled rater shifts and spreads on the rater "
                   "covariates. The residual variances absorb the posterior noise of the sampled values, so they are "
                   "not the population spread of the raters (see docs/gradex-summary.md).</p>\n";
        out += "<div class=\"panels\">" + body + "</div>\n";
    }
}

std::string trace_title(const ReportParam& p) {
    auto part = [](bool warn, const std::string& text) {
        return warn ? "<tspan class=\"warn\">" + text + " !</tspan>" : text;
    };
    std::string t = escape(p.name);
    if (!p.note.empty())
        t += " <tspan class=\"note\">(" + escape(p.note) + ")</tspan>";
    t += " · " + part(p.rhat_warn, "R-hat " + (std::isfinite(p.rhat) ? format_number("%.3f", p.rhat) : shown(p.rhat)));
    t += " · " + part(p.ess_warn, "ESS bulk " + (std::isfinite(p.ess_bulk) ? format_number("%.0f", p.ess_bulk)
                                                                             : shown(p.ess_bulk)) +
                                      ", tail " +
                                      (std::isfinite(p.ess_tail) ? format_number("%.0f", p.ess_tail)
                                                                 : shown(p.ess_tail)));
    return t;
}

// Declared ahead because trace_section calls it from its worker lambda before the definition.
void trace_pair(std::string& out, const ReportInput& in, const ReportParam& p);

void trace_section(std::string& out, const ReportInput& in) {
    if (in.params.empty())
        return;
    out += "<h2 id=\"traces\">Traces</h2>\n";
    out += "<p class=\"key\">Kept sweeps of every chain, overlaid (drawn with at most " +
           std::to_string(kTracePoints) +
           " evenly spaced points a chain; every statistic uses every kept draw), and the density of the "
           "pooled kept draws beside them. Chains: ";
    // The key stops at the number of chain styles. kPattern is indexed by the same counter, so
    // kChainStyleCount must not exceed its eight entries, and their order has to follow the styles
    // used for drawing.
    for (std::size_t c = 0; c < in.run.chains.size() && c < kChainStyleCount; ++c) {
        static const char* kPattern[] = {"solid", "dashed", "dotted", "dash-dot", "short dashes", "long dashes",
                                         "sparse dots", "dash-dot-dot"};
        out += (c == 0 ? "" : ", ") + std::to_string(c + 1) + " " + kPattern[c];
    }
    out += " (Okabe–Ito colours). A title in red with \"!\" marks a diagnostic the summary warns about.</p>\n";
    out += "<div class=\"panels\">";
    // Each parameter's pair of pictures on its own, on worker threads, then
    // joined in parameter order.
    std::vector<std::string> pairs(in.params.size());
    hrm::WorkerPool pool;
    // No more workers than parameters are asked for, and at least one even when in.threads is zero
    // or negative. With 8 threads and 3 parameters, 3 are requested.
    hrm::start_workers(pool, std::max(1, std::min(in.threads, static_cast<int>(in.params.size()))));
    hrm::for_blocks(pool, static_cast<int>(in.params.size()), [&](int begin, int end) {
        // Each index writes only its own string, and the vector was sized beforehand and never
        // grows here, so the blocks need no lock. Joining afterwards requires that for_blocks
        // returns only once all blocks are done.
        for (int i = begin; i < end; ++i)
            trace_pair(pairs[static_cast<std::size_t>(i)], in, in.params[static_cast<std::size_t>(i)]);
    });
    for (const std::string& pair : pairs)
        out += pair;
    out += "</div>\n";
}

// Runs on a worker thread, so it may only read in and p and append to out, the string belonging to
// this one parameter.
void trace_pair(std::string& out, const ReportInput& in, const ReportParam& p) {
    {
        const FamilyView v = view_of(family_of(p.name));
        out += "<div class=\"pair\">";
        TraceInput t;
        t.title_markup = trace_title(p);
        t.chains = p.chains;
        // The first kept sweep and the thinning step let draw positions be turned into sweep
        // numbers: with first sweep 1001 and thin 5, the third kept draw is sweep 1011.
        t.first_sweep = in.run.first_kept_sweep;
        t.thin = in.run.thin;
        t.value_label = v.short_unit;
        Frame trace;
        trace.width = 640;
        trace.height = 190;
        trace.top = 38;
        svg_trace(out, t, trace);
        Frame dens;
        // Height and top equal those of the trace frame so that the two pictures line up side by
        // side.
        dens.width = 300;
        dens.height = 190;
        dens.top = 38;
        // The quartiles are NaN when any draw is not finite, and the difference is then NaN too.
        // An infinite difference is also turned into NaN, so svg_density has a single marker for
        // an unknown spread. The curve itself still gets the finite draws.
        const double iqr = p.q75 - p.q25;
        svg_density(out, escape(p.name) + " · density", pooled_finite(p.chains), v.unit, dens,
                    std::isfinite(iqr) ? iqr : std::nan(""));
        out += "</div>\n";
    }
}

// The reliability is printed as received, not recomputed from the vectors. By the formula in the
// text, an EAP variance of 0.8 and a mean squared sd of 0.2 give 0.8. The scatter plot needs eap
// and psd in the same examinee order.
void score_section(std::string& out, const ReportScores& s) {
    out += "<h2 id=\"examinees\">Examinees</h2>\n";
    out += "<p>" + std::to_string(s.eap.size()) +
           " examinees. EAP reliability, var(EAP) / (var(EAP) + mean(posterior sd²)): <span id=\"reliability\" "
           "data-v=\"" +
           exact(s.reliability) + "\">" + shown(s.reliability, 4) + "</span></p>\n<div class=\"panels\">";
    Frame f;
    f.width = 470;
    f.height = 300;
    svg_histogram(out, "EAP scores", s.eap, "EAP proficiency (logits)", "examinees", f);
    svg_scatter(out, "Posterior sd against EAP", s.eap, s.psd, "EAP proficiency (logits)", "posterior sd (logits)", f);
    out += "</div>\n";
}

}  // namespace

std::string report_page(const ReportInput& in) {
    std::string out;
    // A size estimate to limit reallocation, not a bound: 100 parameters reserve 4256 KiB, and a
    // longer page still grows as usual.
    out.reserve(256 * 1024 + in.params.size() * 40 * 1024);
    // Kept unescaped while it is put together, then escaped at both places of use. Two chains
    // starting with "runs/a" under gradex-mc give "Run report: gradex-mc, runs/a and others".
    std::string title = "Run report";
    if (!in.run.estimator.empty())
        title += ": " + in.run.estimator;
    if (!in.run.chains.empty())
        title += ", " + in.run.chains.front() + (in.run.chains.size() > 1 ? " and others" : "");
    out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>" + escape(title) + "</title>\n<style>" + std::string(kStyle) + "</style></head><body>\n";
    out += "<h1>" + escape(title) + "</h1>\n";
    out += "<nav><a href=\"#warnings\">Warnings</a><a href=\"#table\">Summary table</a>";
    for (const Section& sec : kSections) {
        // Uses the same family-to-section mapping as interval_sections, so a link appears only
        // where that function writes a matching heading.
        const bool shown_here = std::any_of(in.params.begin(), in.params.end(), [&](const ReportParam& p) {
            return std::string(view_of(family_of(p.name)).section) == sec.anchor;
        });
        if (shown_here)
            out += "<a href=\"#" + std::string(sec.anchor) + "\">" + sec.heading + "</a>";
    }
    // Mirrors the early return in trace_section; without the check an empty run would link to an
    // anchor that does not exist.
    if (!in.params.empty())
        out += "<a href=\"#traces\">Traces</a>";
    if (in.scores)
        out += "<a href=\"#examinees\">Examinees</a>";
    out += "</nav>\n";
    run_section(out, in);
    table_section(out, in.table);
    // Six significant digits keep probabilities such as 0.975 readable as 97.5 and hide binary
    // rounding in the product.
    if (!in.params.empty())
        out += "<p class=\"key\">In the interval pictures the dot is the posterior median of the pooled kept draws, "
               "the thick bar the interval between the quartiles (50%) and the thin bar the interval between the " +
               escape(shown(100 * in.prob_lo, 6)) + "% and " + escape(shown(100 * in.prob_hi, 6)) +
               "% quantiles (the table's quantile columns); the dashed line is 0 for shifts and locations and 1 for "
               "spreads.</p>\n";
    interval_sections(out, in);
    trace_section(out, in);
    if (in.scores)
        score_section(out, *in.scores);
    out += "<footer><p class=\"key\">Made by " + escape(in.generator.empty() ? "gradex-summary" : in.generator) +
           ". This page is self-contained: it loads nothing.</p></footer>\n</body></html>\n";
    return out;
}

}  // namespace report
