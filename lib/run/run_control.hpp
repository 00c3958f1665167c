// The run around the sampler, as the options shape it, the same for both
// estimators: where the files go, where the random stream starts, which
// extra files are written, and what is watched between sweeps (scores,
// progress, an interrupting signal).
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "progress.hpp"
#include "run_options.hpp"
#include "run_record.hpp"
#include "scores.hpp"
#include "text_io.hpp"
#include "variants.hpp"

namespace hrm {

// The gradient sampler's diagnostics, a line a sweep (lib/nuts/diagnostics_file.hpp).
inline constexpr const char* kNutsOutFile = "nuts.out";

struct RunPlan {
    std::string folder;             // --out DIR, or the program's own folder
    bool make_folder = false;       // --out: the folder is made when missing
    bool seeds = false;             // false: drand48 is left as the C library starts it
    std::uint64_t seed = 0;         // the seed: --seed, or the program's own
    int chain = 0;                  // --chain
    std::uint64_t start_state = 0;  // the seed advanced by chain * 2^40 draws
    std::optional<int> scores_burnin;
    bool quiet = false;
    bool record = false;  // run.json, written with --out
    int threads = 1;      // --threads
    bool fast = false;    // the fast-mixing sweep (--adapt or --scales), which writes scales.out
    int adapt_sweeps = 0;                    // --adapt W (0 without)
    std::optional<std::string> scales_file;  // --scales FILE
    std::FILE* terminal = stdout;            // what the run prints besides its files (a fit's chain: kept)
    bool nuts = false;  // --sampler nuts, which writes nuts.out
    int warmup = 0;     // its warm-up sweeps (--warmup W or the default)
};

RunPlan plan_run(const RunOptions& options, const char* default_folder, DefaultSeed default_seed);

// Sets drand48 to the plan's start state, when the plan seeds.
void seed_generator(const RunPlan& plan);

// With --out: makes the folder when missing (status 5 when that fails).
// Without: stops with status 5 unless the program's folder exists.
void prepare_folder(const char* program, const RunPlan& plan);

// Ends the run with status 5, before anything is printed, unless every
// file of the run (the named draw files and the extras of the plan) could
// be created in the plan's folder: a missing folder without --out, or a
// file that cannot be opened for writing there. A folder that --out will
// make takes any file. Creates and empties nothing.
void check_run_folder(const char* program, const RunPlan& plan, std::initializer_list<const char*> draw_files);

// The path of a file of the run.
std::string run_path(const RunPlan& plan, const char* name);

// The file an adaptive run writes its scales to, in the run's folder.
inline constexpr const char* kScalesFile = "scales.out";

// scores.out and run.json, opened with the draw files (so that every file
// is checked before any is emptied) and written at the end of the run.
struct RunExtras {
    OutFile scores;
    OutFile record;
    OutFile scales;  // scales.out of the fast-mixing mode, written by the estimator
    OutFile nuts;    // nuts.out of the gradient sampler, a line a sweep
};

// One of a run's files: where it is kept, and its name in the folder.
struct RunFile {
    OutFile* file;
    const char* name;
};
// Makes --out DIR when missing (or stops with status 5 when the program's
// own folder is missing), then creates the files in order and the extras
// the plan writes after them, every one checked before any is emptied
// (status 5 otherwise).
void create_run_outputs(const char* program, const RunPlan& plan, std::initializer_list<RunFile> files,
                        RunExtras& extras);

// What is watched between sweeps.
struct RunMonitor {
    ScoreSums scores;
    bool keep_scores = false;
    Progress progress;
    int nsim = 0;
    int done = 0;    // sweeps completed
    int signal = 0;  // SIGINT or SIGTERM when one stopped the run
};

// Ends the run with status 130 / 143 when SIGINT or SIGTERM has come since
// catch_interrupts, before the output files are created: the folder keeps
// the earlier run's files as they were. One line: "stopped by SIGINT
// before any output file was created or emptied".
void stop_if_interrupted(const char* program);

// The scores' sums and the progress line (catch_interrupts comes first, so
// that a signal during the creation of the files stops the run cleanly).
RunMonitor start_monitor(const RunPlan& plan, int nsim, int nexaminee);
// After sweep `sweep` (from 0) with the proficiencies theta[0..nexaminee-1]:
// counts the scores, redraws the progress line. False when a signal has
// come and the run must stop after this sweep.
bool after_sweep(RunMonitor& monitor, int sweep, const double* theta);

// The record of the run, without its acceptance rates.
RunRecord run_record(const char* program, int argc, char** argv, const RunPlan& plan, const RunMonitor& monitor,
                     std::time_t start);
// The end of a run but the closing of its files: erases the progress line,
// writes the log's end line ("Program lasted for M minutes and ended at
// DATE", minutes to `precision` digits; an interrupted run puts
// "Run interrupted after N sweeps by SIGINT. " in front), then scores.out
// and run.json when the plan has them (record carries the acceptance
// rates; its end time is set here).
void write_run_close(OutFile& log, std::time_t start, int precision, const RunPlan& plan, RunMonitor& monitor,
                     RunExtras& extras, RunRecord record);

// The run's exit status when it was not stopped by a failure: 0, or 130 /
// 143 after SIGINT / SIGTERM.
int run_status(const RunMonitor& monitor);

}  // namespace hrm
