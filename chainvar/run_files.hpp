// The files of a run: the three outputs in the directory "output" and
// standard output, which receives the two result lines.
#pragma once

#include <ctime>

#include "text_io.hpp"

struct RunFiles {
    hrm::OutFile tmp;     // output/tmp.out, created empty
    hrm::OutFile logvar;  // output/logvar.out: grid, lags, results, run time
    hrm::OutFile var;     // output/var.out, created empty
    hrm::OutFile screen;  // standard output
};

// Creates (or empties) output/tmp.out, output/logvar.out and output/var.out
// in that order; a file that cannot be created ends the run with status 5.
RunFiles create_run_files(const char* program);

// "Program lasted for <minutes> minutes and ended at <calendar time>".
void write_run_time(RunFiles& files, std::time_t start);

// Closes every file; ends the run with status 6 when a write failed.
void close_run_files(const char* program, RunFiles& files);
