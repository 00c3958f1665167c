// The command line of gradex: the data file, the run's sizes and the
// options.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rating_table.hpp"
#include "run_options.hpp"

namespace ratermode {

// Sizes of the run, fixed from the command line.
struct RunSize {
    std::string filename;     // data file
    int nresp = 0;            // examinees
    int nquest = 0;           // items
    std::vector<int> ncat;    // category count of each item
    int nrater = 0;           // raters
    int nmode = 0;            // rating modes, coded 1..nmode (0 = no mode recorded)
    int nsim = 0;             // sweeps
    int maxncat = 0;          // largest category count; every rating kernel is maxncat x maxncat
    hrm::RunOptions options;  // the leading options
    std::optional<std::vector<int>> group_lasts;  // --groups: each group's last rater but the last group's
    std::vector<int> monitored;  // --monitor: the examinees of theta.out (empty: the fixed five)
    // --table: the ratings, which also give the sizes; the reader of the data
    // takes its rows (the names and the coding stay for labels.json).
    std::shared_ptr<hrm::RatingTable> table;
};

// The name every message of the program starts with.
inline constexpr const char* kProgram = "gradex";

// Reads the command line (with --table FILE, the table too, whose names and
// rows give the sizes). Prints the usage line and exits with status 99
// when it is too short; handles --help and --version; refuses options and
// counts out of range with a one-line message before anything reaches
// standard output.
RunSize parse_command_line(int argc, char** argv);

}  // namespace ratermode
