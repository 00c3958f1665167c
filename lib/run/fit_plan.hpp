// A fit: --chains K runs chains F .. F+K-1 of one seed (--chain F, 0 by
// default) side by side in one process, chain k in DIR/chaink (--out DIR),
// each writing the files of `--chain k --out DIR/chaink` run alone. The
// threads of --threads N (default: one a chain) are shared out: with N >= K
// every chain runs at once on N / K threads (the first N mod K chains one
// more); with fewer, N chains run at a time on one thread each.
#pragma once

#include <string>
#include <vector>

#include "run_options.hpp"

namespace hrm {

struct FitPlan {
    std::string folder;  // --out DIR
    int first = 0;       // --chain F
    int count = 1;       // --chains K
    int threads = 1;     // --threads N, or K
    int at_once = 1;     // chains running at the same time
    std::vector<int> chain_threads;  // threads of each chain, in chain order
};

FitPlan plan_fit(const RunOptions& options);

// Refuses (status 2), before any file is created or emptied: --chains
// without --out; a last chain beyond 255; a chain folder in an existing DIR
// that is not a folder.
void check_fit_options(const char* program, const RunOptions& options);

// The folder of chain i of the fit (counted from 0): DIR/chain(F + i).
std::string chain_folder(const FitPlan& fit, int i);
// Its name in DIR: "chain(F + i)".
std::string chain_folder_name(const FitPlan& fit, int i);

// The options of chain i as a run of its own: --chain F + i, --out its
// folder, its threads, no progress line of its own.
RunOptions chain_options(const RunOptions& fit_options, const FitPlan& fit, int i);

// The command line that runs chain i alone: the program word, --chain,
// --out and (above one) --threads of the chain, then the fit's other
// options and its positional words in their order.
std::vector<std::string> chain_command_line(const char* program, int argc, char** argv, const FitPlan& fit, int i);

}  // namespace hrm
