// The progress line of a run: "sweep i of N, r sweeps/s, t left", kept on
// one line of standard error by a carriage return, redrawn at most four
// times a second, and only when standard error is a terminal (a log file or
// a pipe never gets it; standard output is never touched).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace hrm {

struct Progress {
    std::FILE* to = nullptr;  // nullptr: no progress line
    int total = 0;            // sweeps planned
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last;  // last redraw
    bool drawn = false;                          // a line is on the terminal
};

inline constexpr double kProgressInterval = 0.25;  // seconds between redraws

// A progress line on standard error unless quiet or standard error is not a
// terminal.
Progress start_progress(int total, bool quiet);
// Same, on a stream chosen by the caller (tests), whatever it is.
Progress start_progress_on(std::FILE* to, int total);

// Redraws the line for `done` sweeps completed when a quarter second has
// passed since the last redraw (now defaults to the present time).
void show_progress(Progress& p, int done);
void show_progress_at(Progress& p, int done, std::chrono::steady_clock::time_point now);
// Erases the line, so that later messages start on a clean line.
void end_progress(Progress& p);

// The text of the line: "sweep 120 of 5000, 41.3 sweeps/s, 1m58s left".
std::string progress_text(int done, int total, double seconds);

}  // namespace hrm
