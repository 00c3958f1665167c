/*
 * Assembles the whole report as one HTML string. report_page sets the constant parameters aside in
 * a filtered copy of the input, then calls the section functions, which append to the same string,
 * so the order of calls is the order on the page. A parameter's family, the part of its name
 * before the bracket, selects its section, titles and axis through view_of. The trace rows are
 * drawn on worker threads into separate strings and joined afterwards. Names, paths and messages
 * go through escape where they are written here as markup.
 */
#include "report_page.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "chain_stats.hpp"
#include "report_stats.hpp"
#include "report_escape.hpp"
#include "svg_diagnostics.hpp"
#include "svg_palette.hpp"
#include "svg_plots.hpp"
#include "worker_pool.hpp"

namespace report {

namespace {

// How the page shows each family of parameters: its section, the title of
// its interval picture, its axis and whether that axis is logarithmic (the
// spreads) with a reference line at the neutral value.
struct FamilyView {
    const char* family;
    // Has to match an anchor in kSections: interval_sections and the navigation go section by
    // section, so an unknown anchor would leave the family's picture out.
    const char* section;  // anchor of the section
    const char* title;
    const char* unit;
    const char* short_unit;  // the vertical axis of a trace
    bool log_scale;
    double reference;  // NaN for none
    bool sort;
};

// Stands before kViews because initialisers in a file run from top to bottom and the table copies
// this value. Test for it with isnan, since NaN is unequal even to itself.
const double kNone = std::nan("");

// Families are matched by their whole name, so phi and phi_c have separate entries and the order
// of entries does not matter. A logarithmic axis needs positive values, so log_scale suits spreads
// and ratios but not shifts around 0.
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
    {"theta", "examinees", "Proficiencies of the monitored examinees, sorted", "proficiency (logits)", "logits", false,
     0.0, true},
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
// The order here is the order of the headings and of their links. The anchors serve as ids in the
// page and as the keys that FamilyView::section refers to.
const Section kSections[] = {
    {"raters", "Raters"},
    {"modes", "Modes"},
    {"items", "Items"},
    {"population", "Population"},
    {"regression", "Rater regression"},
    {"examinees", "Examinees"},
    {"other", "Other parameters"},
};

// beta[3] gives beta. Without a bracket find returns npos and substr keeps the whole name, so
// pop_mean stays pop_mean.
std::string family_of(const std::string& name) { return name.substr(0, name.find('[')); }

// A family missing from kViews still gets a picture: it goes to the "other" section with a plain
// value axis, and its null title tells interval_sections to use the family name.
FamilyView view_of(const std::string& family) {
    for (const FamilyView& v : kViews)
        if (family == v.family)
            return v;
    return FamilyView{nullptr, "other", nullptr, "value", "value", false, kNone, false};
}

// The class names are shared with the markup written below, so a renamed class has to change on
// both sides. A warned table row turns red and bold as a whole; the rule for tr.warn td takes this
// back for the numbers, which leaves the variable's name in red.
const char* kStyle = R"(
body{font-family:system-ui,sans-serif;margin:1.5em auto;max-width:1280px;padding:0 1em;color:#111;background:#fff}
h1{font-size:1.5em}h2{font-size:1.25em;margin-top:1.6em;border-bottom:1px solid #bbb}
nav a{margin-right:1em}
dl.run{display:grid;grid-template-columns:max-content auto;gap:.15em 1em}dl.run dt{font-weight:600}dl.run dd{margin:0}
ul.warnings li{margin:.2em 0}.warn{color:#C00000;font-weight:600}.ok{color:#006040}
table.summary tr.warn td{color:#111;font-weight:normal}
table.summary{border-collapse:collapse;font-size:.85em;font-variant-numeric:tabular-nums}
table.summary th,table.summary td{padding:.1em .35em;text-align:right;border-bottom:1px solid #ddd}
table.summary th:first-child{text-align:left}table.summary tbody th{overflow-wrap:anywhere}table.summary thead th{border-bottom:2px solid #555}
.panels{display:flex;flex-wrap:wrap;gap:.5em 1em;align-items:flex-start}
.pair{display:flex;flex-wrap:wrap;gap:0 .5em;break-inside:avoid;page-break-inside:avoid}
svg.plot{display:block;max-width:100%;height:auto;break-inside:avoid;page-break-inside:avoid}
svg .bg{fill:#fff}svg .area{fill:#f6f6f6}
svg text{font-size:11px;fill:#222}svg .title,svg .sub{font-size:12px;font-weight:600}svg .lab{font-size:11px}
svg .warn{fill:#C00000}svg .note{fill:#D55E00;font-style:italic}svg .msg{fill:#555;font-style:italic}
svg .axis path{stroke:#333;fill:none}svg .legend path{stroke-width:2;fill:none}
svg .tr polyline{fill:none;stroke-width:1;vector-effect:non-scaling-stroke}
svg .burn{fill:#e4e4e4}svg .adapt{fill:#cfcfcf}svg .band{font-size:10px;fill:#555}
svg .steps path{fill:none;stroke-width:1.3}svg .pts{stroke-width:2.5;stroke-opacity:.45}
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
    // NaN and infinities become NA, Inf or -Inf whatever the column, before a fixed format could
    // print them as nan or inf.
    if (!std::isfinite(v))
        return shown(v);
    if (column == "rhat")
        return format_number("%.3f", v);
    // rfind with position 0 tests the prefix alone, so ess_bulk and ess_tail both match. An ESS of
    // 12345.6 is shown as 12346, where four significant digits would give 1.235e+04.
    if (column.rfind("ess", 0) == 0)
        return format_number("%.0f", v);
    if (column.rfind("mcse", 0) == 0)
        return shown(v, 2);
    return shown(v, 4);
}

// Writes the run's settings as a definition list, then the warnings, whose heading carries the id
// that the navigation links to.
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
    if (in.warnings.empty()) {
        out += "<p class=\"ok\">None: every parameter passes the summary's R-hat and effective sample size checks.</p>\n";
    } else {
        out += "<ul class=\"warnings\">";
        for (const std::string& w : in.warnings)
            out += "<li class=\"warn\">" + escape(w) + "</li>";
        out += "</ul>\n";
    }
}

// Writes each number twice: data-v holds the full precision for programs and the cell text the
// rounded form for readers, so 0.123456 is shown as 0.1235. A row flagged warn gets the class that
// colours its name.
void table_section(std::string& out, const ReportTable& t) {
    out += "<h2 id=\"table\">Summary table</h2>\n<table class=\"summary\" id=\"summary-table\"><thead><tr><th>variable</th>";
    for (const std::string& c : t.columns)
        out += "<th>" + escape(c) + "</th>";
    out += "</tr></thead><tbody>\n";
    for (const ReportTableRow& row : t.rows) {
        out += std::string("<tr") + (row.warn ? " class=\"warn\"" : "") + "><th>" + escape(row.variable) + "</th>";
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            // A row shorter than the columns is filled with NA, so the cells stay under their
            // headings.
            const double v = c < row.values.size() ? row.values[c] : std::nan("");
            out += "<td data-v=\"" + exact(v) + "\">" + escape(cell_text(t.columns[c], v)) + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table>\n";
}

// Most characters of a name shown with its parameter in a picture (the
// table shows it whole; a picture cuts it further to fit).
constexpr std::size_t kShownLabel = 20;

// The fields q5 and q95 take the table's lower and upper quantiles, whichever probabilities the
// table was made with. The label is cut to kShownLabel characters and is not escaped here.
IntervalRow interval_row(const ReportParam& p) {
    IntervalRow r;
    r.label = p.label.empty() ? p.name : p.name + " " + shortened(p.label, kShownLabel);
    r.note = p.note;
    r.warn = p.rhat_warn || p.ess_warn;
    r.q5 = p.q_lo;
    r.q25 = p.q25;
    r.q50 = p.median;
    r.q75 = p.q75;
    r.q95 = p.q_hi;
    return r;
}

void score_section(std::string& out, const ReportScores& s);

// Interval pictures of every family, by section, in the order the families
// first appear among the parameters.
void interval_sections(std::string& out, const ReportInput& in) {
    // The map would give the families in alphabetical order, so this list keeps the order of first
    // appearance.
    std::vector<std::string> families;
    std::map<std::string, std::vector<IntervalRow>> rows;
    for (const ReportParam& p : in.params) {
        const std::string fam = family_of(p.name);
        // Has to come before rows[fam], which creates the entry that this test looks for.
        if (rows.find(fam) == rows.end())
            families.push_back(fam);
        rows[fam].push_back(interval_row(p));
    }
    for (const Section& s : kSections) {
        std::string body;
        for (const std::string& fam : families) {
            const FamilyView v = view_of(fam);
            // Wrapped in a string because == on two char pointers would compare addresses instead
            // of text.
            if (std::string(v.section) != s.anchor)
                continue;
            CaterpillarInput c;
            c.title = v.title ? v.title : fam;
            c.rows = rows[fam];
            c.value_label = v.unit;
            c.log_scale = v.log_scale;
            c.reference = !std::isnan(v.reference);
            c.reference_value = std::isnan(v.reference) ? 0.0 : v.reference;
            c.sort_by_median = v.sort;
            c.part_title = fam == "theta" ? "Examinees, sorted" : "";
            svg_caterpillar(body, c, 620);
        }
        // Pooled scores alone are enough for the examinees section, so an empty body does not skip
        // it.
        const bool scores_here = std::string(s.anchor) == "examinees" && in.scores != nullptr;
        if (body.empty() && !scores_here)
            continue;
        out += "<h2 id=\"" + std::string(s.anchor) + "\">" + s.heading + "</h2>\n";
        if (std::string(s.anchor) == "regression")
            out += "<p class=\"key\">Each sweep regresses the sampled rater shifts and spreads on the rater "
                   "covariates. The residual variances absorb the posterior noise of the sampled values, so they are "
                   "not the population spread of the raters (see docs/gradex-summary.md).</p>\n";
        if (!body.empty())
            out += "<div class=\"panels\">" + body + "</div>\n";
        if (scores_here)
            score_section(out, *in.scores);
    }
}

// Builds markup, not text: the tspan elements must reach the picture as they are, so the name and
// the note are escaped here piece by piece. One ESS flag covers both bulk and tail, so the two are
// coloured together.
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

void trace_pair(std::string& out, const ReportInput& in, const ReportParam& p);

// Most monitored examinees given a row of traces.
constexpr std::size_t kTracedExaminees = 10;

// Writes the key to the line styles, picks the parameters that get a row of pictures and draws the
// rows in parallel.
void trace_section(std::string& out, const ReportInput& in) {
    if (in.params.empty())
        return;
    out += "<h2 id=\"traces\">Traces</h2>\n";
    out += "<p class=\"key\">Sweeps of every chain, overlaid (drawn with at most " +
           std::to_string(kTracePoints) +
           " evenly spaced points a chain; every statistic uses every kept draw), the sweeps before the kept ones "
           "shaded (light: the burn-in, dark: the adaptation that tuned the sampler); beside each trace the "
           "density of the pooled kept draws (filled) with each chain's own as a line, the rank plot (the ranks of "
           "the pooled draws, counted chain by chain in 20 bins: chains that sample one distribution stay near the "
           "dashed count of uniform ranks; Vehtari et al. 2021) and each chain's autocorrelation by lag. Chains: ";
    // kPattern is indexed by c, so it needs at least kChainStyleCount entries. Chains beyond that
    // count are not named in the key.
    for (std::size_t c = 0; c < in.run.chains.size() && c < kChainStyleCount; ++c) {
        static const char* kPattern[] = {"solid", "dashed", "dotted", "dash-dot", "short dashes", "long dashes",
                                         "sparse dots", "dash-dot-dot"};
        out += (c == 0 ? "" : ", ") + std::to_string(c + 1) + " " + kPattern[c];
    }
    out += " (Okabe–Ito colours). A title in red with \"!\" marks a diagnostic the summary warns about.</p>\n";
    // Many monitored examinees: the first few get rows (the overview and the
    // caterpillar show them all), so the page stays small.
    std::vector<const ReportParam*> traced;
    const auto examinees = static_cast<std::size_t>(std::count_if(
        in.params.begin(), in.params.end(), [](const ReportParam& p) { return family_of(p.name) == "theta"; }));
    std::size_t theta_rows = 0;
    // The || stops early for other families, so theta_rows counts examinees alone. With 25
    // monitored examinees the first 10 get rows and 15 do not, while raters and items pass
    // untouched.
    for (const ReportParam& p : in.params)
        if (family_of(p.name) != "theta" || examinees <= kTracedExaminees || theta_rows++ < kTracedExaminees)
            traced.push_back(&p);
    if (examinees > kTracedExaminees)
        out += "<p class=\"key\">Rows of the first " + std::to_string(kTracedExaminees) + " of the " +
               std::to_string(examinees) + " monitored examinees (in theta.out's order); the overview and the "
               "examinees' intervals show every one.</p>\n";
    out += "<div class=\"panels\">";
    // Each parameter's row of pictures on its own, on worker threads, then
    // joined in parameter order.
    std::vector<std::string> pairs(traced.size());
    hrm::WorkerPool pool;
    hrm::start_workers(pool, std::max(1, std::min(in.threads, static_cast<int>(traced.size()))));
    // A block writes to its own entries of pairs and merely reads the input, so no lock is needed;
    // out is touched again once the blocks are done.
    hrm::for_blocks(pool, static_cast<int>(traced.size()), [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            trace_pair(pairs[static_cast<std::size_t>(i)], in, *traced[static_cast<std::size_t>(i)]);
    });
    for (const std::string& pair : pairs)
        out += pair;
    out += "</div>\n";
}

// Most lags of the autocorrelation pictures, in kept draws.
constexpr long kMaxLag = 40;

// Draws one parameter's row: the trace, then density, ranks and autocorrelation at the same
// height. Several threads run it at once, so it must write nowhere but to the string it is given.
void trace_pair(std::string& out, const ReportInput& in, const ReportParam& p) {
    const FamilyView v = view_of(family_of(p.name));
    out += "<div class=\"pair\">";
    TraceInput t;
    t.title_markup = trace_title(p);
    t.subtitle = p.label.empty() ? "" : shortened(p.label, kShownLabel);  // the name, under the index
    // With the warm-up read again, the trace starts at sweep 1 and steps by trace_step; otherwise
    // the kept draws start at their first sweep and step by the thinning. The other three pictures
    // use the kept draws in both cases.
    if (!p.trace.empty() && in.run.trace_step > 0) {
        t.chains = p.trace;
        t.first_sweep = 1;
        t.thin = in.run.trace_step;
    } else {
        t.chains = p.chains;
        t.first_sweep = in.run.first_kept_sweep;
        t.thin = in.run.thin;
    }
    t.burn = in.run.burn;
    t.adapt = in.run.adapt;
    t.value_label = v.short_unit;
    Frame trace;
    trace.width = 480;
    trace.height = 190;
    // The subtitle takes a line of its own, so the top margin grows by kSubtitleLine to make room
    // for it.
    trace.top = 38 + (t.subtitle.empty() ? 0.0 : kSubtitleLine);
    svg_trace(out, t, trace);
    Frame small;
    small.width = 250;
    small.height = 190;
    small.top = 38;
    small.left = 56;
    // write_report leaves the quartiles NaN when a draw was not finite; the difference is then NaN
    // too, and svg_density gets that NaN together with the finite draws.
    const double iqr = p.q75 - p.q25;
    const bool several = p.chains.size() > 1;
    // The row's trace names the parameter; these titles say what is drawn.
    svg_density(out, several ? "density by chain" : "density", pooled_finite(p.chains), v.short_unit, small,
                std::isfinite(iqr) ? iqr : std::nan(""), p.chains);
    small.width = 240;
    // One chain: the ranks of its two halves, as the split R-hat compares them.
    std::vector<std::span<const double>> halves = p.chains;
    // front() needs at least one chain. The halves are views into the same draws: 1001 draws give
    // 500 and 501, so an odd count loses none.
    if (!several && !p.chains.empty()) {
        const std::span<const double> c = p.chains.front();
        halves = {c.first(c.size() / 2), c.subspan(c.size() / 2)};
    }
    svg_rank(out, several ? "ranks by chain" : "ranks by half-chain", halves, small);
    svg_autocorrelation(out, several ? "autocorrelation by chain" : "autocorrelation", p.chains, kMaxLag, small);
    out += "</div>\n";
}

// Every parameter's R-hat and ESS a chain, worst first, against the
// thresholds of the summary's warnings.
void overview_section(std::string& out, const ReportInput& in) {
    if (in.params.empty())
        return;
    out += "<h2 id=\"overview\">Convergence overview</h2>\n<p class=\"key\">Every parameter's R-hat and effective "
           "sample size, worst first; the dashed lines are the thresholds of the warnings (R-hat " +
           escape(shown(in.rhat_target)) + ", " + escape(shown(in.ess_per_chain_target)) +
           " a chain). The ESS shown is a chain's: the smaller of ess_bulk and ess_tail, which are totals of all "
           "chains, divided by the number of chains.</p>\n<div class=\"panels\">";
    OverviewInput rhat, ess;
    rhat.title = "R-hat of every parameter";
    rhat.value_label = "R-hat";
    rhat.threshold = in.rhat_target;
    ess.title = "ESS a chain of every parameter";
    ess.value_label = "ESS a chain";
    ess.threshold = in.ess_per_chain_target;
    // R-hat is bad when large and ESS when small, so the direction is turned round to keep the
    // worst first.
    ess.larger_is_worse = false;
    ess.log_scale = true;
    // At least 1, so that a run without chains does not divide by 0.
    const double nchain = static_cast<double>(std::max<std::size_t>(in.run.chains.size(), 1));
    for (const ReportParam& p : in.params) {
        rhat.names.push_back(p.name);
        rhat.values.push_back(p.rhat);
        ess.names.push_back(p.name);
        // Bulk 1600 and tail 1200 over 4 chains give 300. Dividing here matches the test in
        // write_report, which multiplies the target by the chain count instead. fmin returns the
        // other value when one is NaN.
        ess.values.push_back(std::fmin(p.ess_bulk, p.ess_tail) / nchain);
    }
    Frame f;
    f.width = 620;
    f.height = 260;
    f.top = 40;
    svg_overview(out, rhat, f);
    svg_overview(out, ess, f);
    out += "</div>\n";
}

void pairs_section(std::string& out, const ReportInput& in) {
    if (in.pairs.empty())
        return;
    out += "<h2 id=\"pairs\">Pairs</h2>\n<p class=\"key\">Kept draws of one series against another, each chain in "
           "its colour (at most 1000 points a chain), with their correlation r over all kept draws. A narrow "
           "diagonal band is a ridge of the posterior: the two trade against each other, and the sampler moves "
           "slowly along it. gradex: the population mean against each mode shift; gradex-mc: the mean rater shift "
           "(mean phi) against the mean location of the rated items (mean rated beta: the items with more than one "
           "step). Name other pairs with --pairs X,Y.</p>\n<div class=\"panels\">";
    Frame f;
    f.width = 410;
    f.height = 330;
    f.left = 64;
    // The 1000 is the limit of points a chain that the paragraph above states, so the two change
    // together.
    for (const ReportPair& pr : in.pairs)
        svg_pairs(out, pr.x_name, pr.x, pr.y_name, pr.y, 1000, f);
    out += "</div>\n";
}

// The parameters whose every kept draw is the same value, named in one note
// (they have no spread to picture and no diagnostics).
void constants_note(std::string& out, const std::vector<const ReportParam*>& constants) {
    if (constants.empty())
        return;
    // names goes into the data-names attribute, separated by spaces; list is the text for readers,
    // with the values. Both are escaped once, after joining.
    std::string names, list;
    for (std::size_t i = 0; i < constants.size(); ++i) {
        const ReportParam& p = *constants[i];
        names += (i == 0 ? "" : " ") + p.name;
        // The draws are all equal, so the first draw of the first chain that has one gives the
        // value.
        double v = 0.0;
        for (const auto& c : p.chains)
            if (!c.empty()) {
                v = c.front();
                break;
            }
        list += (i == 0 ? "" : ", ") + p.name + " " + shown(v, 6);
    }
    out += "<p class=\"key\" id=\"constants\" data-names=\"" + escape(names) + "\">" +
           std::to_string(constants.size()) +
           (constants.size() == 1 ? " parameter is" : " parameters are") +
           " constant in every kept draw and left out of the table and the pictures: " + escape(list) + ".</p>\n";
}

// eap and psd run in parallel, one entry for each examinee. The reliability is written at full
// precision in data-v and with four digits as text.
void score_section(std::string& out, const ReportScores& s) {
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

// The input is const, so the filtering works on a copy. Copying a parameter copies views of its
// kept draws, not the draws themselves, so the caller's draws must live until the page is
// returned.
std::string report_page(const ReportInput& all) {
    // Constant parameters leave the table and the pictures.
    ReportInput in = all;
    in.params.clear();
    in.table.rows.clear();
    std::vector<const ReportParam*> constants;
    std::vector<std::string> constant_names;
    for (const ReportParam& p : all.params) {
        // The pointers go to the caller's records, which stay put, and not to in.params, whose
        // growth would move its elements.
        if (is_constant(p.chains)) {
            constants.push_back(&p);
            constant_names.push_back(p.name);
        } else {
            in.params.push_back(p);
        }
    }
    for (const ReportTableRow& row : all.table.rows)
        if (std::find(constant_names.begin(), constant_names.end(), row.variable) == constant_names.end())
            in.table.rows.push_back(row);

    std::string out;
    // An estimate that saves regrowing the string: 50 parameters reserve 256 KiB plus 2000 KiB. A
    // longer page still works.
    out.reserve(256 * 1024 + in.params.size() * 40 * 1024);
    // With gradex and the chains runs/a and runs/b this becomes "Run report: gradex, runs/a and
    // others". It is kept raw and escaped at both places of use.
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
    // A link has to depend on the same condition as the section it names, or it would point to a
    // missing id.
    if (!in.params.empty())
        out += "<a href=\"#overview\">Convergence</a>";
    if (!in.pairs.empty())
        out += "<a href=\"#pairs\">Pairs</a>";
    for (const Section& sec : kSections) {
        // Uses the same view_of lookup as interval_sections, so links and headings agree on which
        // families belong to a section.
        const bool shown_here = std::any_of(in.params.begin(), in.params.end(), [&](const ReportParam& p) {
            return std::string(view_of(family_of(p.name)).section) == sec.anchor;
        }) || (std::string(sec.anchor) == "examinees" && in.scores != nullptr);
        if (shown_here)
            out += "<a href=\"#" + std::string(sec.anchor) + "\">" + sec.heading + "</a>";
    }
    if (!in.params.empty())
        out += "<a href=\"#traces\">Traces</a>";
    out += "</nav>\n";
    run_section(out, in);
    table_section(out, in.table);
    constants_note(out, constants);
    overview_section(out, in);
    pairs_section(out, in);
    // Six digits hide the rounding of the product: 100 * 0.07 is slightly above 7 in binary and is
    // shown as 7.
    if (!in.params.empty())
        out += "<p class=\"key\">In the interval pictures the dot is the posterior median of the pooled kept draws, "
               "the thick bar the interval between the quartiles (50%) and the thin bar the interval between the " +
               escape(shown(100 * in.prob_lo, 6)) + "% and " + escape(shown(100 * in.prob_hi, 6)) +
               "% quantiles (the table's quantile columns); the dashed line is 0 for shifts and locations and 1 for "
               "spreads.</p>\n";
    interval_sections(out, in);
    trace_section(out, in);
    out += "<footer><p class=\"key\">Made by " + escape(in.generator.empty() ? "gradex-summary" : in.generator) +
           ". This page is self-contained: it loads nothing.</p></footer>\n</body></html>\n";
    return out;
}

}  // namespace report
