// The run log, the five draw files in outputr, the run summary and the
// acceptance summary on standard output.
#pragma once

#include <ctime>

#include "command_line.hpp"
#include "sampler_state.hpp"
#include "text_io.hpp"

namespace ratermode {

struct RunFiles {
    hrm::OutFile log, theta, gamma, beta, mu_sig_rater, mode;
    hrm::OutFile out;  // standard output
    std::time_t start = 0;
};

// Stops with status 5 unless the folder outputr exists. Creates nothing.
void require_output_folder();

// Prints the run summary, then creates (or truncates) the six files in the
// order log, theta, gamma, beta, mu_sig_rater, mode and writes the head of
// the run log. A file that cannot be created stops the run with status 5.
RunFiles create_run_files(const RunSize& size, std::time_t start);

// Progress line of the run log, written as sweep it (from 0) begins when
// it mod 10 is 9.
void write_progress(RunFiles& f, int it);
// The steps of item q on a line of gamma.out and its location on beta.out.
void write_item(RunFiles& f, const hrm::Quest& item);
void end_beta_line(RunFiles& f);
void write_population(RunFiles& f, const SamplerState& s);
// phi and psi of raters first..last on mu_sig_rater.out, each pair counted
// for the acceptance summary.
void write_rater_pairs(RunFiles& f, SamplerState& s, int first, int last);
void end_rater_line(RunFiles& f);
// Shift and spread of mode m on mode.out, counted for the summary.
void write_mode_pair(RunFiles& f, SamplerState& s, int m);
void end_mode_line(RunFiles& f);
// The monitored examinees that exist, in their fixed order, on theta.out.
void write_theta(RunFiles& f, const SamplerState& s);

// Stops with status 6 when a write to any file has failed so far.
void stop_on_write_failure(RunFiles& f);

// Acceptance rates (moves / nsim) on standard output, then the run-time line
// of the log; closes everything. Returns the exit status of the run.
int write_run_end(RunFiles& f, const SamplerState& s, const RunSize& size);

}  // namespace ratermode
