// The lines the estimators' run logs and draw files share, each in the one
// form every estimator writes it.
#pragma once

#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "text_io.hpp"

namespace hrm {

// "Program started at " with the calendar time (which carries its own
// newline), then an empty line.
void write_start_line(OutFile& log, std::time_t start);

// The two lines every run summary starts with: "Data in " and the data
// file's name as given, then nresp and " Responses on".
void write_summary_head(OutFile& out, const std::string& filename, int nresp);

// The progress line of a run log: written as sweep `sweep` (from 0) begins
// when its 1-based number is a multiple of 10, that number on its own line.
void write_progress_line(OutFile& log, int sweep);

// "Program lasted for " with the minutes since start at `precision`
// significant digits, " minutes and ended at " and the calendar time with
// its newline.
void write_run_time_line(OutFile& log, std::time_t start, int precision);

// One item's steps on a line, each followed by a tab.
void write_steps_line(OutFile& out, std::span<const double> steps);

// Two values, each followed by a blank, on the line being written (a
// population, a rater's phi and psi, a mode's shift and spread).
void write_pair(OutFile& out, double a, double b);

// A value followed by a tab, on the line being written (an item's location).
void write_tab_entry(OutFile& out, double v);

// The proficiencies of the monitored examinees that exist (positions below
// theta.size(), in the given order), separated by blanks, on a line.
void write_monitored_line(OutFile& out, const std::vector<double>& theta, std::span<const int> monitored);

}  // namespace hrm
