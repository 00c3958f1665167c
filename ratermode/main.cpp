// gradex: fits the hierarchical rater model with rating modes by Markov
// chain Monte Carlo and writes every sweep's draws to outputr.
#include <cstdlib>
#include <ctime>

#include "command_line.hpp"
#include "data_file.hpp"
#include "records.hpp"
#include "run_files.hpp"
#include "sampler_state.hpp"
#include "std_streams.hpp"
#include "sweep.hpp"
#include "variants.hpp"

using namespace hrm;
using namespace ratermode;

int main(int argc, char** argv) {
    ensure_std_streams_open();  // a closed descriptor 0-2 must not become an output file
    const RunSize size = parse_command_line(argc, argv);  // usage and status 99, counts refused
    const std::time_t start = std::time(nullptr);
    Storage storage(kRaterMode.storage_site);              // owns every matrix and step vector
    RaterData data = load_rater_data(size, storage);       // every input check, before any output exists
    require_output_folder();
    unsigned short seed[3] = {10, 26, 91};                 // low 16 bits of the state first
    seed48(seed);
    RunFiles files = create_run_files(size, start);        // run summary, the six files, the log head
    stop_on_write_failure(files);
    SamplerState state = initial_state(size, data, storage);  // the first random draws
    for (int it = 0; it < size.nsim; ++it) {
        sweep(it, state, data, size, files);
        stop_on_write_failure(files);
    }
    return write_run_end(files, state, size);               // acceptance rates, run time
}
