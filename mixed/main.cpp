// gradex-mc: the mixed-format estimator. Reads the command line and six
// input files, then runs the sampler sweep by sweep, writing every sweep's
// draws to the files in "linout".
#include <ctime>

#include "cli.hpp"
#include "command_line.hpp"
#include "draw_files.hpp"
#include "output_files.hpp"
#include "state.hpp"
#include "std_streams.hpp"
#include "sweep.hpp"

using namespace hrm;
using namespace mixed;

int main(int argc, char** argv) {
    ensure_std_streams_open();  // a closed descriptor 0-2 must not become an output file
    const RunSize size = parse_command_line(argc, argv);  // usage and status 99, options and counts refused
    const std::time_t start = std::time(nullptr);
    OutFile terminal = stream_out(stdout, "standard output");
    write_run_summary(terminal, size);
    stop_on_write_failure(kProgram, {&terminal});
    Run run;
    set_up_run(size, run);                           // every input check, the first random draws
    RunFiles files = create_run_files(size, start);  // the seven files and the log head
    for (int it = 0; it < size.nsim; ++it) {
        sweep(it, size, run.data, run.state, files);
        stop_if_write_failed(files);
    }
    write_run_end(files);  // run time
    return kExitOk;
}
