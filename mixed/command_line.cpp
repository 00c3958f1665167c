/*
 * Turns the arguments of gradex-mc into one checked RunSize. The options and positionals are read
 * first, because the later checks need the counts: first that the tables can be indexed with int,
 * then that the design has fewer columns than rows, then that the options suit the number of
 * sweeps. A refusal ends the run here, so callers get sizes that passed these checks.
 */
#include "command_line.hpp"

#include "adapt.hpp"

#include "cli.hpp"
#include "estimator_cli.hpp"

namespace mixed {

using namespace hrm;

namespace {

// The order of the positionals in this text has to agree with the positions in kCounts, which are
// written out separately.
const ProgramText kText{
    kProgram,
    "Usage: gradex-mc [OPTIONS] FILENAME NRESP NQUEST NCAT1 ... NCAT_NQUEST NRATER NMC DROW DCOL NSIM\n"
    "Fits the hierarchical rater model to a test with NQUEST rated\n"
    "(constructed-response) items and NMC multiple-choice items by Markov chain\n"
    "Monte Carlo, and regresses the raters' shifts and spreads on a design matrix.\n"
    "\n"
    "  FILENAME   ratings of the rated items: NRESP x NQUEST x DROW integers\n"
    "  NRESP      examinees (at least 1)\n"
    "  NQUEST     rated items; NCAT1 .. NCAT_NQUEST their category counts (at least 2)\n"
    "  NRATER     rater count, shown in the run summary only\n"
    "  NMC        multiple-choice items, read from s1MCQRX.txt\n"
    "  DROW DCOL  size of the rater design matrix in s1designfull.txt; DROW is\n"
    "             the number of raters and must exceed DCOL\n"
    "  NSIM       sweeps of the sampler\n"
    "\n"
    "Also read from the working directory: s1dXTX.txt, s1dXTXI.txt, s1dCDXTXI.txt.\n"
    "Draws go to linout (which must exist) or --out DIR. drand48 is not seeded\n"
    "unless asked (glibc starts from 0).\n",
    "ERROR:  command-line:  gradex.exe filename nresp nquest ncat1 ncat2 ... ncat_nquest nrater nmc drow dcol nsim\n"};

}  // namespace

// The counts besides nquest and the category counts, in position order.
constexpr CountArg<RunSize> kCounts[] = {
    {"nresp", 2, false, &RunSize::nresp, 1}, {"nrater", 4, true, &RunSize::nrater, 0},
    {"nmc", 5, true, &RunSize::nmc, 0},      {"drow", 6, true, &RunSize::drow, 0},
    {"dcol", 7, true, &RunSize::dcol, 0},    {"nsim", 8, true, &RunSize::nsim, 0},
};

RunSize parse_command_line(int argc, char** argv) {
    const CommandLine line = read_command_line(kText, argc, argv, kEstimatorOptions);
    RunSize size = read_positional<RunSize>(kText, line, 9, 0, kCounts);
    // The argument numbers in the messages below shift by the category counts. With nquest 2 the
    // order is filename 1, nresp 2, nquest 3, counts 4 and 5, nrater 6, nmc 7, so drow is argument
    // 2 + 6 = 8.
    const int q = size.nquest;
    // Every table is indexed with int: refuse sizes whose tables would not fit.
    const double k = size.maxncat;
    // The products are formed in double, since an int product could overflow before it is
    // compared: 50000 x 50 x 1000 is 2.5e9, beyond a 32-bit int.
    require_indexable(kProgram,
                      {{static_cast<double>(size.nresp) * size.nquest * size.drow, "nresp x nquest x drow ratings"},
                       {static_cast<double>(size.nresp) * (static_cast<double>(size.nquest) + size.nmc),
                        "nresp x (nquest + nmc) responses"},
                       {static_cast<double>(size.drow) * size.dcol, "drow x dcol design entries"},
                       {k * k, "maxncat x maxncat kernel entries"}});
    size.nitem = size.nquest + size.nmc;  // fits: nresp x nitem was checked above
    if (size.drow <= size.dcol)
        fail(kProgram, kExitBadArgument,
             argument_name("drow", q + 6) + " must exceed " + argument_name("dcol", q + 7) +
                 ": the rater regression needs a residual degree of freedom, but the design is " +
                 std::to_string(size.drow) + " x " + std::to_string(size.dcol));
    // Needs nsim, so it follows the reading of the counts.
    check_run_options(kProgram, size.options, size.nsim);
    return size;
}

}  // namespace mixed
