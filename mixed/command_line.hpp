// The command line of gradex-mc: the rating file, the run's sizes and the
// options.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mixed_tables.hpp"
#include "rating_table.hpp"
#include "run_options.hpp"

namespace mixed {

struct MixedTables {
    hrm::AnswerTable answers;
    hrm::RaterDesign design;
    hrm::DesignProducts products;
};

inline constexpr const char* kProgram = "gradex-mc";

// The sizes of a run, as given on the command line, and what follows from them.
struct RunSize {
    std::string filename;    // constructed-response data file, as typed
    int nresp = 0;           // examinees
    int nquest = 0;          // constructed-response items
    std::vector<int> ncat;   // category count of each constructed-response item
    int nrater = 0;          // stated rater count, shown in the summary only
    int nmc = 0;             // multiple-choice items
    int drow = 0;            // design rows: the raters of the model
    int dcol = 0;            // design columns: covariates per rater
    int nsim = 0;            // sweeps
    int nitem = 0;           // nquest + nmc
    int maxncat = 0;         // largest constructed-response category count (0 without any)
    hrm::RunOptions options;  // the leading options
    std::vector<int> monitored;  // --monitor: the examinees of theta.out (empty: the fixed five)
    // --table: the ratings, which also give the sizes; the reader of the data
    // takes its rows (the names and the coding stay for labels.json).
    std::shared_ptr<hrm::RatingTable> table;
    // --mc-table and --rater-table: the answers and the rater design (with
    // its products), in place of s1MCQRX.txt and the four design files.
    std::shared_ptr<const MixedTables> tables;
};

// Reads the command line (with --table FILE, the table too, whose names
// and rows give nresp, nquest, ncat and the raters). Prints the usage line and exits with status 99
// when it is too short; handles --help and --version; refuses options and
// counts out of range with a one-line message before anything reaches
// standard output.
RunSize parse_command_line(int argc, char** argv);

}  // namespace mixed
