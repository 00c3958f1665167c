#include "command_line.hpp"

#include "adapt.hpp"

#include "cli.hpp"
#include "estimator_cli.hpp"

namespace mixed {

using namespace hrm;

namespace {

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
    "unless asked (glibc starts from 0). Exit status: 0 done, 2 bad option or\n"
    "count, 3 input unreadable, 4 bad input, 5 output not creatable, 6 write\n"
    "failed, 99 too short, 130/143 stopped by SIGINT/SIGTERM after a sweep.\n",
    "ERROR:  command-line:  gradex.exe filename nresp nquest ncat1 ncat2 ... ncat_nquest nrater nmc drow dcol nsim\n"};

}  // namespace

RunSize parse_command_line(int argc, char** argv) {
    const CommandLine line = read_command_line(kText, argc, argv, kEstimatorOptions);
    const std::vector<char*>& a = line.args;
    RunSize size;
    size.options = line.options;
    size.nquest = read_item_count(kText, line, 9);  // the positions of the later arguments depend on it
    require_at_least(kProgram, argument_name("nquest", 3), size.nquest, 0);
    const int q = size.nquest;
    size.filename = a[1];
    size.nsim = arg_int(a[q + 8]);
    size.nresp = arg_int(a[2]);
    size.nrater = arg_int(a[q + 4]);
    size.nmc = arg_int(a[q + 5]);
    size.drow = arg_int(a[q + 6]);
    size.dcol = arg_int(a[q + 7]);
    for (int i = 0; i < q; ++i) {
        const int n = arg_int(a[4 + i]);
        size.ncat.push_back(n);
        if (n > size.maxncat)
            size.maxncat = n;
    }

    require_at_least(kProgram, argument_name("nresp", 2), size.nresp, 1);
    for (int i = 0; i < q; ++i)
        require_at_least(kProgram, argument_name("ncat of item " + std::to_string(i), 4 + i), size.ncat[i], 2);
    require_at_least(kProgram, argument_name("nrater", q + 4), size.nrater, 0);
    require_at_least(kProgram, argument_name("nmc", q + 5), size.nmc, 0);
    require_at_least(kProgram, argument_name("drow", q + 6), size.drow, 0);
    require_at_least(kProgram, argument_name("dcol", q + 7), size.dcol, 0);
    require_at_least(kProgram, argument_name("nsim", q + 8), size.nsim, 0);
    // Every table is indexed with int: refuse sizes whose tables would not fit.
    const double k = size.maxncat;
    require_indexable(kProgram,
                      {{static_cast<double>(size.nresp) * size.nquest * size.drow, "nresp x nquest x drow ratings"},
                       {static_cast<double>(size.nresp) * (static_cast<double>(size.nquest) + size.nmc),
                        "nresp x (nquest + nmc) responses"},
                       {static_cast<double>(size.drow) * size.dcol, "drow x dcol design entries"},
                       {k * k * q, "maxncat x maxncat x nquest kernel table entries"}});
    size.nitem = size.nquest + size.nmc;  // fits: nresp x nitem was checked above
    if (size.drow <= size.dcol)
        fail(kProgram, kExitBadArgument,
             argument_name("drow", q + 6) + " must exceed " + argument_name("dcol", q + 7) +
                 ": the rater regression needs a residual degree of freedom, but the design is " +
                 std::to_string(size.drow) + " x " + std::to_string(size.dcol));
    check_run_options(kProgram, size.options, size.nsim);
    return size;
}

void write_run_summary(OutFile& out, const RunSize& size) {
    put_line(out, "Data in ", size.filename);
    put_line(out, size.nresp, " Responses on");
    put_line(out, size.nmc, " Multiple Choice and");
    put_line(out, size.nquest, " CR Questions by");
    put_line(out, size.nrater, " Raters scored");
    for (int n : size.ncat) {
        put_line(out, "0-", n - 1);
    }
    put_line(out, "design matrix:  ", size.drow, " rows x ", size.dcol, " columns");
    put_line(out, size.nsim, " Simulations");
}

}  // namespace mixed
