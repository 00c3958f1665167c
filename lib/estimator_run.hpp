// The run of an estimator, the same for every estimator: read the command
// line, print the run summary, set up (every input checked, the first
// random draws), create the output files, sweep, report. Each estimator
// provides, in its own namespace and for its own RunSize, Run and RunFiles,
// the functions called below; they are found by argument-dependent lookup:
//   void write_run_summary(OutFile&, const RunSize&);
//   void set_up_run(const RunSize&, Run&);
//   RunFiles create_run_files(const RunSize&, std::time_t start);
//   void sweep(int it, const RunSize&, const Data&, State&, RunFiles&);
//   void stop_if_write_failed(const RunFiles&);
//   void write_run_end(RunFiles&, const State&, const RunSize&);
#pragma once

#include <ctime>

#include "cli.hpp"
#include "output_files.hpp"
#include "std_streams.hpp"
#include "text_io.hpp"

namespace hrm {

template <typename Run, typename RunSize>
int run_estimator(const char* program, RunSize (*parse_command_line)(int, char**), int argc, char** argv) {
    ensure_std_streams_open();                            // a closed descriptor 0-2 must not become an output file
    const RunSize size = parse_command_line(argc, argv);  // usage and status 99, options and counts refused
    const std::time_t start = std::time(nullptr);
    OutFile terminal = stream_out(stdout, "standard output");
    write_run_summary(terminal, size);
    stop_on_write_failure(program, {&terminal});
    Run run;
    set_up_run(size, run);                       // every input check, the first random draws
    auto files = create_run_files(size, start);  // the output files and the log head
    for (int it = 0; it < size.nsim; ++it) {
        sweep(it, size, run.data, run.state, files);
        stop_if_write_failed(files);
    }
    write_run_end(files, run.state, size);  // the estimator's summary, the run time
    return kExitOk;
}

}  // namespace hrm
