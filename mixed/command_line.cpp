#include "command_line.hpp"

#include <cstdio>
#include <cstdlib>

#include "cli.hpp"

namespace mixed {

using namespace hrm;

namespace {

const char* const kHelp =
    "usage: gradex-mc filename nresp nquest ncat1 ... ncat_nquest nrater nmc drow dcol nsim\n"
    "\n"
    "Fits the hierarchical rater model to a test with nquest rated\n"
    "(constructed-response) items and nmc multiple-choice items by Markov chain\n"
    "Monte Carlo, and regresses the raters' shifts and spreads on a design matrix.\n"
    "\n"
    "  filename   ratings of the rated items: nresp x nquest x drow integers\n"
    "  nresp      examinees (at least 1)\n"
    "  nquest     rated items; ncat1 .. ncat_nquest their category counts (>= 2)\n"
    "  nrater     rater count, shown in the run summary only\n"
    "  nmc        multiple-choice items, read from s1MCQRX.txt\n"
    "  drow dcol  size of the rater design matrix in s1designfull.txt; drow is\n"
    "             the number of raters and must exceed dcol\n"
    "  nsim       sweeps of the sampler\n"
    "\n"
    "Also read from the working directory: s1dXTX.txt, s1dXTXI.txt, s1dCDXTXI.txt.\n"
    "Draws are written to the directory linout, which must exist.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

[[noreturn]] void usage() {
    std::fputs("ERROR:  command-line:  gradex.exe filename nresp nquest "
               "ncat1 ncat2 ... ncat_nquest nrater nmc drow dcol nsim\n",
               stdout);
    std::fflush(stdout);
    std::exit(kExitUsage);
}

// Refuses a count below `least`; `position` is the argument's place after
// the program name.
void require_at_least(const char* name, int position, int value, int least) {
    if (value < least)
        fail(kProgram, kExitBadArgument,
             std::string(name) + " (argument " + std::to_string(position) + "): " + std::to_string(value) +
                 (least == 0 ? " is negative" : " is below " + std::to_string(least)));
}

}  // namespace

RunSize parse_command_line(int argc, char** argv) {
    if (argc == 2 && arg_is(argv[1], "--help")) {
        std::fputs(kHelp, stdout);
        std::exit(kExitOk);
    }
    if (argc == 2 && arg_is(argv[1], "--version")) {
        std::printf("%s %s\n", kProgram, GRADEX_VERSION);
        std::exit(kExitOk);
    }
    if (argc < 4)
        usage();
    RunSize size;
    size.nquest = arg_int(argv[3]);
    const long given = argc - 1;
    if (given < static_cast<long>(size.nquest) + 8)
        usage();
    require_at_least("nquest", 3, size.nquest, 0);
    const int q = size.nquest;
    size.filename = argv[1];
    size.nsim = arg_int(argv[q + 8]);
    size.nresp = arg_int(argv[2]);
    size.nrater = arg_int(argv[q + 4]);
    size.nmc = arg_int(argv[q + 5]);
    size.drow = arg_int(argv[q + 6]);
    size.dcol = arg_int(argv[q + 7]);
    for (int i = 0; i < q; ++i) {
        const int n = arg_int(argv[4 + i]);
        size.ncat.push_back(n);
        if (n > size.maxncat)
            size.maxncat = n;
    }

    require_at_least("nresp", 2, size.nresp, 1);
    for (int i = 0; i < q; ++i)
        require_at_least(("ncat of item " + std::to_string(i)).c_str(), 4 + i, size.ncat[i], 2);
    require_at_least("nrater", q + 4, size.nrater, 0);
    require_at_least("nmc", q + 5, size.nmc, 0);
    require_at_least("drow", q + 6, size.drow, 0);
    require_at_least("dcol", q + 7, size.dcol, 0);
    require_at_least("nsim", q + 8, size.nsim, 0);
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
             "drow (argument " + std::to_string(q + 6) + ") must exceed dcol (argument " + std::to_string(q + 7) +
                 "): the rater regression needs a residual degree of freedom, but the design is " +
                 std::to_string(size.drow) + " x " + std::to_string(size.dcol));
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
