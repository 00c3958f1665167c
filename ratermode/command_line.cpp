#include "command_line.hpp"

#include "adapt.hpp"

#include "cli.hpp"
#include "estimator_cli.hpp"

namespace ratermode {

using namespace hrm;

namespace {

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
    "beta.out, mu_sig_rater.out, mode.out, log.out. Default seed 390843727882.\n"
    "Exit status: 0 done, 2 bad option or count, 3 data file unreadable, 4 bad\n"
    "data, 5 output not creatable, 6 write failed, 99 command line too short,\n"
    "130/143 stopped by SIGINT/SIGTERM after a whole sweep.\n",
    "ERROR:  command-line:  gradex.exe filename nresp nquest ncat1 ncat2 ... ncat_nquest nrater nmode nsim\n"};

}  // namespace

RunSize parse_command_line(int argc, char** argv) {
    const CommandLine line = read_command_line(kText, argc, argv, kEstimatorOptions);
    const std::vector<char*>& a = line.args;
    RunSize size;
    size.options = line.options;
    size.nquest = read_item_count(kText, line, 7);  // the positions of the later arguments depend on it
    require_at_least(kProgram, argument_name("nquest", 3), size.nquest, 1);
    const int q = size.nquest;
    size.filename = a[1];
    size.nsim = arg_int(a[6 + q]);
    size.nresp = arg_int(a[2]);
    size.nrater = arg_int(a[4 + q]);
    size.nmode = arg_int(a[5 + q]);
    size.ncat.resize(static_cast<std::size_t>(q));
    size.maxncat = 0;
    for (int i = 0; i < q; ++i) {
        size.ncat[i] = arg_int(a[4 + i]);
        if (size.ncat[i] > size.maxncat)
            size.maxncat = size.ncat[i];
    }
    require_at_least(kProgram, argument_name("nresp", 2), size.nresp, 1);
    for (int i = 0; i < q; ++i)
        require_at_least(kProgram, argument_name("ncat of item " + std::to_string(i), 4 + i), size.ncat[i], 2);
    require_at_least(kProgram, argument_name("nrater", 4 + q), size.nrater, 8,
                     "raters 0 to 6 form the first rater group, 7 onwards the second");
    require_at_least(kProgram, argument_name("nmode", 5 + q), size.nmode, 1);
    require_at_least(kProgram, argument_name("nsim", 6 + q), size.nsim, 0);
    // Every table is indexed with int: refuse sizes whose tables would not fit.
    const double k = size.maxncat;
    require_indexable(kProgram,
                      {{static_cast<double>(size.nresp) * size.nquest * size.nrater, "nresp x nquest x nrater scores"},
                       {k * k, "maxncat x maxncat kernel entries"},
                       {static_cast<double>(size.nrater) * (size.nmode + 1.0) * k,
                        "nrater x (nmode + 1) x maxncat kernel rows"}});
    check_run_options(kProgram, size.options, size.nsim);
    return size;
}

void write_run_summary(OutFile& out, const RunSize& size) {
    put_line(out, "Data in ", size.filename);
    put_line(out, size.nresp, " Responses on");
    put_line(out, size.nquest, " Questions by");
    put_line(out, size.nrater, " Raters scored");
    put_line(out, "in ", size.nmode, " Modes");
    for (int n : size.ncat) {
        put_line(out, "0-", n - 1);
    }
    put_line(out, size.nsim, " Simulations");
}

}  // namespace ratermode
