// gradex-mc: the mixed-format estimator. Reads the command line and six
// input files, then runs the sampler sweep by sweep, writing every sweep's
// draws to the files in "linout".
#include <ctime>

#include "command_line.hpp"
#include "draw_files.hpp"
#include "input.hpp"
#include "state.hpp"
#include "std_streams.hpp"
#include "sweep.hpp"
#include "variants.hpp"

using namespace hrm;
using namespace mixed;

int main(int argc, char** argv) {
    ensure_std_streams_open();  // a closed descriptor 0-2 must not become an output file
    const RunSize size = parse_command_line(argc, argv);  // usage text and status 99 live here
    const std::time_t start = std::time(nullptr);
    OutFile terminal = stream_out(stdout, "standard output");
    write_run_summary(terminal, size);
    stop_if_write_failed(terminal);
    Storage storage(kMixedFormat.storage_site);
    const MixedData data = load_mixed_data(size, storage);  // every input check, before any output exists
    warn_if_design_inconsistent(data);
    RunFiles files = create_run_files();
    write_run_head(files, size, start);
    SamplerState state = initial_state(size, data, storage);  // the first random draws of the run
    for (int s = 0; s < size.nsim; ++s) {
        sweep(s, size, data, state, files);
        stop_if_write_failed(files);
    }
    return write_run_end(files, start);
}
