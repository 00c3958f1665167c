/*
 * Turns the command line into the run's sizes and options, and refuses a run whose counts are out
 * of range or whose tables are too large to index. The line is first split into options and
 * positions, then the count table guides the reading of the positions. The checks on table sizes
 * and options come last because they need the finished sizes.
 */
#include "command_line.hpp"

#include "adapt.hpp"

#include "cli.hpp"
#include "estimator_cli.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// The minimums stated in this text repeat those in kCounts, so a change to one has to be made in
// the other.
const ProgramText kText{
    kProgram,
    "Usage: gradex [OPTIONS] FILENAME NRESP NQUEST NCAT1 ... NCAT_NQUEST NRATER NMODE NSIM\n"
    "Fits the hierarchical rater model with rating modes by Markov chain Monte Carlo.\n"
    "\n"
    "  FILENAME  data file: NRESP*NQUEST*NRATER scores (examinee, item, rater order;\n"
    "            the item's category count means no score), then as many mode codes\n"
    "            (1..NMODE for a given score, 0 for none)\n"
    "  NRESP     examinees (at least 1)     NQUEST  items (at least 1)\n"
    "  NCATi     score categories of item i (at least 2; scores 0..NCATi-1)\n"
    "  NRATER    raters (at least 8: raters 0-6 and 7.. form two groups)\n"
    "  NMODE     rating modes (at least 1)  NSIM    sweeps (at least 0)\n"
    "\n"
    "Draws go to outputr (which must exist) or --out DIR: theta.out, gamma.out,\n"
    "beta.out, mu_sig_rater.out, mode.out, log.out. Default seed 390843727882.\n",
    "ERROR:  command-line:  gradex.exe filename nresp nquest ncat1 ncat2 ... ncat_nquest nrater nmode nsim\n"};

}  // namespace

// The counts besides nquest and the category counts, in position order.
constexpr CountArg<RunSize> kCounts[] = {
    {"nresp", 2, false, &RunSize::nresp, 1},
    {"nrater", 4, true, &RunSize::nrater, 8, "raters 0 to 6 form the first rater group, 7 onwards the second"},
    {"nmode", 5, true, &RunSize::nmode, 1},
    {"nsim", 6, true, &RunSize::nsim, 0},
};

RunSize parse_command_line(int argc, char** argv) {
    const CommandLine line = read_command_line(kText, argc, argv, kEstimatorOptions);
    RunSize size = read_positional<RunSize>(kText, line, 7, 1, kCounts);
    // Every table is indexed with int: refuse sizes whose tables would not fit.
    const double k = size.maxncat;
    // The products are formed in double because in int they could overflow before being checked:
    // 50000 examinees, 100 items and 1000 raters make 5e9 scores, above the 2147483647 a 32-bit
    // int can hold.
    require_indexable(
        kProgram,
        {{static_cast<double>(size.nresp) * size.nquest * size.nrater, "nresp x nquest x nrater scores"},
         {k * k, "maxncat x maxncat kernel entries"},
         {static_cast<double>(size.nrater) * (size.nmode + 1.0) * k, "nrater x (nmode + 1) x maxncat kernel rows"}});
    check_run_options(kProgram, size.options, size.nsim);
    return size;
}

}  // namespace ratermode
