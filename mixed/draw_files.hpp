// The run log and the six draw files in the directory "linout".
#pragma once

#include <ctime>
#include <vector>

#include "command_line.hpp"
#include "records.hpp"
#include "text_io.hpp"

namespace mixed {

inline constexpr const char* kOutputDir = "linout";

struct RunFiles {
    hrm::OutFile log;     // start line, run summary, progress, end line
    hrm::OutFile eta;     // per sweep: the shift regression's coefficients, then its variance
    hrm::OutFile tau;     // per sweep: the spread regression's coefficients, then its variance
    hrm::OutFile theta;   // per sweep: the monitored proficiencies
    hrm::OutFile gamma;   // per item and sweep: the item's steps
    hrm::OutFile beta;    // per sweep: every item's location
    hrm::OutFile mu_sig;  // per sweep: population variance and mean, every rater's phi and psi
};

// Creates (or truncates) the seven files in creation order with permission
// bits 0664 less the umask. A missing "linout" or a file that cannot be
// created ends the run with kExitOutputOpen.
RunFiles create_run_files();

// "Program started at " with the calendar time, an empty line, the summary.
void write_run_head(RunFiles& files, const RunSize& size, std::time_t start);

// The proficiencies of the monitored examinees that exist (positions below
// nresp, in the fixed order), separated by blanks.
void write_theta_line(hrm::OutFile& out, const std::vector<double>& theta);

// One item's steps, each followed by a tab.
void write_gamma_line(hrm::OutFile& out, const hrm::Quest& item);

// Ends the run with kExitWriteFailed when a write to out has failed.
void stop_if_write_failed(const hrm::OutFile& out);

// The same for every file of the run.
void stop_if_write_failed(RunFiles& files);

// The log's end line with the elapsed minutes, then closes every file.
// Returns kExitOk, or kExitWriteFailed after a message when a write failed.
int write_run_end(RunFiles& files, std::time_t start);

}  // namespace mixed
