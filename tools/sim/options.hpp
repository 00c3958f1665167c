// Command line of gradex-sim: the kind of set, its sizes and the seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SetKind { rater, mixed };

struct SimOptions {
    SetKind kind = SetKind::rater;
    std::string out;                // output folder
    int examinees = 500;
    int items = 4;                  // rated items
    std::vector<int> categories;    // one count per rated item
    int raters = 10;
    int raters_per_answer = 2;
    std::uint64_t seed = 1;
    int sweeps = 1000;              // only written into the estimator command
    int modes = 2;                  // rater sets
    int mc_items = 10;              // mixed sets
    double mc_missing = 0.05;       // mixed sets: rate of missing answers
    int covariates = 2;             // mixed sets: design columns besides the intercept
    bool table = false;             // --table: the ratings also as a table with names
};

enum class ParseResult { run, help, version, usage, error };

struct ParsedCommand {
    ParseResult result = ParseResult::error;
    SimOptions options;
    std::string message;  // the error, for ParseResult::error
};

// Reads and checks the whole command line. Every value that would give a
// set the estimators cannot take is an error with a one-line message.
ParsedCommand parse_command_line(int argc, const char* const* argv);

// Largest values the options accept.
inline constexpr int kMaxCategories = 30;
inline constexpr int kMaxCount = 1000000;
inline constexpr long long kMaxScores = 100000000;  // examinees x items x raters
// The design of a mixed set: its inverse and factor take time growing as
// covariates cubed, its cross product as raters x covariates squared.
inline constexpr int kMaxCovariates = 500;
inline constexpr long long kMaxDesignCells = 2000000;  // raters x (covariates + 1)
// Its two rater groups are raters 0..6 and 7..nrater-1.
inline constexpr int kMinRaterRaters = 8;

const char* help_text();
