// The run log and the five draw files in outputr, and the acceptance
// summary on standard output.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "run_control.hpp"
#include "state.hpp"
#include "text_io.hpp"

namespace ratermode {

struct RunFiles {
    hrm::OutFile log;           // start line, run summary, progress, end line
    std::vector<int> monitored;  // the examinees of theta.out, in their order on its lines
    std::optional<std::string> table;  // --table: the table read, named in run.json
    hrm::OutFile theta;         // per sweep: the monitored proficiencies
    hrm::OutFile gamma;         // per item and sweep: the item's steps
    hrm::OutFile beta;          // per sweep: every item's location
    hrm::OutFile mu_sig_rater;  // per sweep: population variance and mean, every rater's phi and psi
    hrm::OutFile mode;          // per sweep: every mode's shift and spread
    hrm::OutFile out;           // standard output: the acceptance summary
    hrm::RunExtras extras;      // scores.out and run.json, when the options ask for them
    std::time_t start = 0;
};

// The run summary, one line per entry, each ended and flushed: on standard
// output as soon as the command line is accepted, and in the log's head.
void write_run_summary(hrm::OutFile& out, const RunSize& size);

// Ends the run with status 5, before anything is printed, when the
// plan's folder is missing (without --out) or one of the run's files in it
// cannot be created; creates and empties nothing.
void check_run_files(const RunSize& size, const hrm::RunPlan& plan);

// Creates (or truncates) the six files in the order log, theta, gamma,
// beta, mu_sig_rater, mode, then the extras, in the plan's folder, with
// permission bits 0664 less the umask, and writes the head of the run log.
// A missing outputr (--out DIR is made), or a file that cannot be created,
// ends the run with status 5 before any file is emptied.
RunFiles create_run_files(const RunSize& size, std::time_t start, const hrm::RunPlan& plan);

// Ends the run with status 6 when a write to any file has failed so far.
void stop_if_write_failed(const RunFiles& files);

// Acceptance rates (moves / sweeps done) on standard output, then the
// run-time line of the log, scores.out and run.json (record completed with
// the rates); closes everything. A failed write ends the run with status 6.
void write_run_end(RunFiles& files, const SamplerState& state, const hrm::RunPlan& plan, hrm::RunMonitor& monitor,
                   hrm::RunRecord record);

}  // namespace ratermode
