// The run log and the five draw files in outputr, and the acceptance
// summary on standard output.
#pragma once

#include <ctime>

#include "command_line.hpp"
#include "state.hpp"
#include "text_io.hpp"

namespace ratermode {

inline constexpr const char* kOutputDir = "outputr";

struct RunFiles {
    hrm::OutFile log;           // start line, run summary, progress, end line
    hrm::OutFile theta;         // per sweep: the monitored proficiencies
    hrm::OutFile gamma;         // per item and sweep: the item's steps
    hrm::OutFile beta;          // per sweep: every item's location
    hrm::OutFile mu_sig_rater;  // per sweep: population variance and mean, every rater's phi and psi
    hrm::OutFile mode;          // per sweep: every mode's shift and spread
    hrm::OutFile out;           // standard output: the acceptance summary
    std::time_t start = 0;
};

// Creates (or truncates) the six files in the order log, theta, gamma,
// beta, mu_sig_rater, mode with permission bits 0664 less the umask, and
// writes the head of the run log. A missing outputr or a file that cannot
// be created ends the run with status 5.
RunFiles create_run_files(const RunSize& size, std::time_t start);

// Ends the run with status 6 when a write to any file has failed so far.
void stop_if_write_failed(const RunFiles& files);

// Acceptance rates (moves / nsim) on standard output, then the run-time line
// of the log; closes everything. A failed write ends the run with status 6.
void write_run_end(RunFiles& files, const SamplerState& state, const RunSize& size);

}  // namespace ratermode
