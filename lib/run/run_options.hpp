// Options of the estimators' command lines. Words that begin with "--" in
// front of the positional arguments are options; the first other word, or a
// lone "--", ends them. Every option is one entry of a table, and what it
// sets is one field of RunOptions: adding an option is adding both.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "stream_jump.hpp"

namespace hrm {

// The most threads --threads takes.
inline constexpr int kMaxThreads = 256;

// The gradient sampler's warm-up sweeps without --warmup.
inline constexpr int kDefaultNutsWarmup = 1000;

// What the options of one run set. An empty field: the option was not given.
struct RunOptions {
    std::optional<std::int64_t> seed;    // --seed N: the generator's 48-bit start state
    std::optional<int> chain;            // --chain K: start K * 2^40 draws into the seed's stream
    std::optional<int> chains;           // --chains K: chains --chain .. + K - 1 of one fit, side by side
    std::optional<std::string> out_dir;  // --out DIR: folder of the run's files
    std::optional<int> scores_burnin;    // --scores B: every examinee's score after B sweeps
    bool quiet = false;                  // --quiet: no progress line
    std::optional<std::int64_t> max_memory_mb;  // --max-memory MB: the most the run's tables may take
    std::optional<int> threads;          // --threads N: threads of the examinee-by-examinee work
    std::optional<int> adapt_sweeps;     // --adapt W: the first W sweeps tune the proposal scales
    std::optional<std::string> scales_file;  // --scales FILE: start from these proposal scales
    std::optional<std::string> table_file;   // --table FILE: the ratings as a table with names
    std::optional<std::string> items_file;   // --items FILE: the table's items and their categories
    std::optional<std::string> monitor;      // --monitor all|LIST: the examinees of theta.out
    std::optional<std::string> groups;       // --groups one|FILE: the rater groups (gradex)
    std::optional<std::string> mc_table;     // --mc-table FILE: multiple-choice answers (gradex-mc)
    std::optional<std::string> rater_table;  // --rater-table FILE: rater covariates (gradex-mc)
    std::optional<std::string> sampler;      // --sampler NAME: "nuts", the No-U-Turn sampler
    std::optional<int> warmup_sweeps;        // --warmup W: the gradient sampler's warm-up sweeps
    bool help = false;                   // --help, -h (every program)
    bool version = false;                // --version (every program)
};

// The field an option sets; its type says what value the option takes:
// none (a flag), a whole number in a range, or a word (a path).
using OptionField = std::variant<bool RunOptions::*, std::optional<int> RunOptions::*,
                                 std::optional<std::int64_t> RunOptions::*, std::optional<std::string> RunOptions::*>;

// The estimators that take an option, as bits: --help lists an option only
// for these, and the other estimator refuses it.
enum Estimators : unsigned { kGradexOnly = 1, kGradexMcOnly = 2, kBothEstimators = 3 };

struct OptionSpec {
    const char* name;   // "--seed"
    const char* value;  // the value's name in help and messages ("N"); nullptr for a flag
    OptionField field;
    std::int64_t least;  // range of a whole-number value
    std::int64_t most;
    const char* help;  // one line for --help
    unsigned takers = kBothEstimators;
};

// The limit on the memory of a run's tables, which both estimators check
// before any table is allocated.
inline constexpr OptionSpec kMaxMemoryOption = {"--max-memory", "MB", &RunOptions::max_memory_mb, 1,
                                                std::int64_t{1} << 40,
                                                "most MiB the run's tables may take (default: free memory)"};

// The options of the estimators, read by one parser for both. Later options
// are entries like these:
//   {"--scales", "FILE", &RunOptions::scales_file, 0, 0, "..."}  (std::optional<std::string>)
//   {"--groups", "one|FILE", &RunOptions::groups, 0, 0, "...", kGradexOnly}
inline constexpr OptionSpec kEstimatorOptions[] = {
    {"--seed", "N", &RunOptions::seed, 0, static_cast<std::int64_t>(kLcgModulusMask),
     "generator's start state, 0 <= N < 2^48 (x2*2^32+x1*2^16+x0)"},
    {"--chain", "K", &RunOptions::chain, 0, kMaxChain,
     "start K*2^40 draws into the seed's stream, 0..255"},
    {"--out", "DIR", &RunOptions::out_dir, 0, 0, "write the run's files into DIR (made when missing)"},
    {"--chains", "K", &RunOptions::chains, 1, kMaxChain + 1,
     "chains F..F+K-1 (--chain F) at once, in DIR/chainF.. (--out)"},
    {"--scores", "B", &RunOptions::scores_burnin, 0, 2147483646,
     "scores.out: each examinee's mean and sd after B burn-in sweeps"},
    {"--quiet", nullptr, &RunOptions::quiet, 0, 0, "no progress line on a terminal"},
    kMaxMemoryOption,
    {"--threads", "N", &RunOptions::threads, 1, kMaxThreads,
     "share each sweep's examinee work among N threads (same draws)"},
    {"--adapt", "W", &RunOptions::adapt_sweeps, 0, 2147483646,
     "fast-mixing mode; sweeps before W tune the proposal scales"},
    {"--scales", "FILE", &RunOptions::scales_file, 0, 0, "fast-mixing mode from the scales in FILE"},
    {"--table", "FILE", &RunOptions::table_file, 0, 0, "ratings as a CSV/TSV table with names, for FILENAME and counts"},
    {"--items", "FILE", &RunOptions::items_file, 0, 0, "with --table: items' categories (item,categories[,lowest])"},
    {"--groups", "one|FILE", &RunOptions::groups, 0, 0, "one rater group, or the groups of a rater table",
     kGradexOnly},
    {"--mc-table", "FILE", &RunOptions::mc_table, 0, 0, "with --table: multiple-choice items (examinee,item,response)",
     kGradexMcOnly},
    {"--rater-table", "FILE", &RunOptions::rater_table, 0, 0, "with --table: rater covariates (rater, a column each)",
     kGradexMcOnly},
    {"--monitor", "LIST", &RunOptions::monitor, 0, 0, "theta.out: these examinees (all, or names/indices a,b,..)"},
    {"--sampler", "NAME", &RunOptions::sampler, 0, 0, "nuts: the No-U-Turn sampler on the collapsed posterior"},
    {"--warmup", "W", &RunOptions::warmup_sweeps, 0, 2147483646,
     "with --sampler nuts: W warm-up sweeps (default 1000)"},
};

struct ParsedOptions {
    RunOptions options;
    int first_positional = 1;  // index in argv of the first positional argument (after --help: the word after it)
};

// Reads the options at the front of argv by the table. --help / -h and
// --version are understood by every program and end the reading. A bad
// option (unknown, repeated, missing or non-numeric value, value out of
// range) is refused with one line on standard error and status 2.
ParsedOptions parse_options(const char* program, int argc, char** argv, std::span<const OptionSpec> table);

// The checks that need the positional arguments too, before any file is
// created or emptied (status 2): --scores B below nsim; --sampler naming
// nuts, alone of the samplers (not with --adapt or --scales), its warm-up
// (--warmup W, which needs it) below nsim; --out DIR naming a folder or
// nothing yet, in a folder that exists; --chains K with --out and its last
// chain at most 255.
void check_run_options(const char* program, const RunOptions& options, int nsim);

// The table's options that the estimator takes (kGradexOnly or
// kGradexMcOnly) as --help lines, one an option, with --help and --version
// last on one line.
std::string options_help(std::span<const OptionSpec> table, unsigned estimator);

}  // namespace hrm
