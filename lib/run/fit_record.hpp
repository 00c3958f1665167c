// DIR/run.json of a fit: the command line, the seed, which chains it ran and
// in which folders (gradex-summary DIR reads them from here), the threads,
// the times and each chain's sweeps done. Each chain's own run.json, in its
// folder, is that of the chain run alone.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "text_io.hpp"

namespace hrm {

struct FitRecord {
    std::string program;
    std::string version;
    std::vector<std::string> command_line;
    std::uint64_t seed = 0;
    int first_chain = 0;
    std::vector<std::string> chain_folders;  // names in the fit's folder, in chain order
    int threads = 1;
    std::time_t start_time = 0;
    std::time_t end_time = 0;
    int sweeps_planned = 0;
    std::vector<int> sweeps_done;  // per chain
    int interrupted_by = 0;        // the signal that stopped the fit, 0 when it ran to the end
};

std::string fit_record_json(const FitRecord& r);
void write_fit_record(OutFile& out, const FitRecord& r);

}  // namespace hrm
