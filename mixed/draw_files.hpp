// The run log and the six draw files in the directory "linout".
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "run_control.hpp"
#include "regression.hpp"
#include "state.hpp"
#include "text_io.hpp"

namespace mixed {

struct RunFiles {
    hrm::OutFile log;     // start line, run summary, progress, end line
    hrm::OutFile eta;     // per sweep: the shift regression's coefficients, then its variance
    hrm::OutFile tau;     // per sweep: the spread regression's coefficients, then its variance
    std::vector<int> monitored;  // the examinees of theta.out, in their order on its lines
    std::optional<std::string> table;  // --table: the table read, named in run.json
    hrm::OutFile theta;   // per sweep: the monitored proficiencies
    hrm::OutFile gamma;   // per item and sweep: the item's steps
    hrm::OutFile beta;    // per sweep: every item's location
    hrm::OutFile mu_sig;  // per sweep: population variance and mean, every rater's phi and psi
    hrm::RunExtras extras;  // scores.out and run.json, when the options ask for them
    std::time_t start = 0;
};

// The run summary, one line per entry, each ended and flushed: on standard
// output as soon as the command line is accepted, and in the log's head.
void write_run_summary(hrm::OutFile& out, const RunSize& size);

// Ends the run with status 5, before anything is printed, when the
// plan's folder is missing (without --out) or one of the run's files in it
// cannot be created; creates and empties nothing.
void check_run_files(const RunSize& size, const hrm::RunPlan& plan);

// Creates (or truncates) the seven files in creation order, then the
// extras, in the plan's folder, with permission bits 0664 less the umask,
// and writes the head of the run log. A missing "linout" (--out DIR is
// made), or a file that cannot be created, ends the run with status 5
// before any file is emptied.
RunFiles create_run_files(const RunSize& size, std::time_t start, const hrm::RunPlan& plan);

// The regression's draw: on each file the coefficients, each followed by a
// blank, then the residual variance, ending the line.
void write_regression(RunFiles& files, const RegressionDraw& r);

// Ends the run with status 6 when a write to any file has failed so far.
void stop_if_write_failed(const RunFiles& files);

// The log's end line with the elapsed minutes, scores.out and run.json,
// then closes every file. A failed write ends the run with status 6. (The
// state is not reported: gradex-mc has no end-of-run summary.)
void write_run_end(RunFiles& files, const SamplerState& state, const hrm::RunPlan& plan, hrm::RunMonitor& monitor,
                   hrm::RunRecord record);

}  // namespace mixed
