// The run report: one self-contained HTML page (inline SVG and CSS, no
// script, no external file, font or request) built from the summary's own
// records: the run, its warnings, the summary table and the kept draws.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace report {

struct ReportRun {
    std::string estimator;            // "gradex" or "gradex-mc"
    std::vector<std::string> chains;  // the chains' folders, in chain order
    long sweeps = 0;                  // sweeps read per chain
    long burn = 0;                    // sweeps dropped from the start of each chain
    long thin = 1;                    // every thin-th sweep after the burn-in is kept
    long kept = 0;                    // kept draws per chain
    long first_kept_sweep = 1;        // sweep number (from 1) of each chain's first kept draw
    long adapt = 0;                   // sweeps of each chain's start that tuned the sampler (run.json)
    // The traces' sweeps when they are drawn from whole chains (ReportParam's
    // trace): every trace_step-th sweep from sweep 1; 0 when the traces are
    // the kept draws.
    long trace_step = 0;
};

struct ReportTableRow {
    std::string variable;
    std::vector<double> values;  // one per column; NaN is shown as NA
    bool warn = false;           // the summary warns about this parameter
};
struct ReportTable {
    std::vector<std::string> columns;  // the value columns, after "variable"
    std::vector<ReportTableRow> rows;
};

// One parameter's kept draws, one span per chain (the storage stays the
// caller's), with its diagnostics for the trace title and the quantiles of
// its interval picture: the table's median and two quantile columns, and the
// quartiles.
struct ReportParam {
    std::string name;  // e.g. "phi[3]"; the part before "[" is its family
    std::string label;  // the table's name of its examinee, item or rater (labels.json), shown beside name
    std::vector<std::span<const double>> chains;
    double q_lo = 0.0, q25 = 0.0, median = 0.0, q75 = 0.0, q_hi = 0.0;
    double rhat = 0.0, ess_bulk = 0.0, ess_tail = 0.0;
    bool rhat_warn = false, ess_warn = false;
    std::string note;  // e.g. "absorbing", shown beside the name in the pictures
    // Every trace_step-th sweep of each whole chain, warm-up included, for
    // the trace only (empty: the trace shows the kept draws).
    std::vector<std::span<const double>> trace;
};

// Two series drawn against each other, one span per chain each (storage
// the caller's): two parameters, or a level such as the mean rater shift.
struct ReportPair {
    std::string x_name, y_name;
    std::vector<std::span<const double>> x, y;
};

struct ReportScores {
    std::vector<double> eap, psd;  // per examinee
    double reliability = 0.0;
};

struct ReportInput {
    ReportRun run;
    std::vector<std::string> warnings;  // one line each, plain words
    ReportTable table;
    std::vector<ReportParam> params;  // constant ones leave the table and pictures, named in one note
    std::vector<ReportPair> pairs;    // the pairs pictures, in order
    double prob_lo = 0.05, prob_hi = 0.95;  // the probabilities of q_lo and q_hi
    double rhat_target = 1.01, ess_per_chain_target = 100.0;  // the summary's warning thresholds
    const ReportScores* scores = nullptr;  // when the chains have scores.out
    std::string generator;                 // program name and version, for the page foot
    int threads = 1;                       // parameters drawn at once (the page is the same for any number)
};

// The whole page.
std::string report_page(const ReportInput& in);

}  // namespace report
