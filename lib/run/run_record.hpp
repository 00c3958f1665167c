// run.json: what a run was and how it went, for the summary tools and for a
// user who finds the folder later: the program, the whole command line, the
// generator's seed and chain, the times, the sweeps done and the acceptance
// rates that otherwise reach standard output only.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_io.hpp"

namespace hrm {

// One group of acceptance rates (one a rater, a mode, ...).
struct AcceptanceRates {
    std::string name;
    std::vector<double> rates;
};

struct RunRecord {
    std::string program;
    std::string version;
    std::vector<std::string> command_line;  // argv, program name first
    std::uint64_t seed = 0;                 // the 48-bit seed state
    int chain = 0;
    std::uint64_t start_state = 0;  // the chain's first state: the seed advanced by chain * 2^40
    std::time_t start_time = 0;
    std::time_t end_time = 0;
    int sweeps_planned = 0;
    int sweeps_done = 0;
    int interrupted_by = 0;                    // signal that stopped the run, 0 when it ran to the end
    std::optional<int> scores_burnin;          // --scores B
    std::optional<int> adaptation_sweeps;      // sweeps that tuned the proposal scales (null: none)
    std::optional<std::string> table;          // --table: the table of ratings read (no member without)
    // The gradient sampler's runs only: "sampler": "nuts" and its divergent
    // transitions after warm-up and during it (absent for other samplers).
    std::optional<std::string> sampler;
    long divergences = 0;
    long warmup_divergences = 0;
    std::vector<AcceptanceRates> acceptance;
};

// s as a JSON string, quotes included: quote, backslash and control
// characters escaped, UTF-8 characters as they are; a byte outside UTF-8
// (a folder named with the byte 0xfe) becomes the text \xfe, so that the
// record is valid JSON whatever the names.
std::string json_string(std::string_view s);
// A time as UTC "2026-01-31T12:00:00Z".
std::string utc_time(std::time_t t);
// The record as a JSON object, one member a line.
std::string run_record_json(const RunRecord& r);
void write_run_record(OutFile& out, const RunRecord& r);

inline constexpr const char* kRunRecordFile = "run.json";

}  // namespace hrm
