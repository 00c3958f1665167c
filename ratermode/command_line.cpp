#include "command_line.hpp"

#include <cstdio>
#include <cstdlib>

#include "cli.hpp"

namespace ratermode {

using namespace hrm;

namespace {

void print_usage_and_exit() {
    std::fputs("ERROR:  command-line:  gradex.exe filename nresp nquest ", stdout);
    std::fputs("ncat1 ncat2 ... ncat_nquest nrater nmode nsim\n", stdout);
    std::fflush(stdout);
    std::exit(kExitUsage);
}

void print_help() {
    std::fputs(
        "Usage: gradex FILENAME NRESP NQUEST NCAT1 ... NCAT_NQUEST NRATER NMODE NSIM\n"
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
        "The folder outputr must exist in the working folder; the draws go to\n"
        "outputr/theta.out, gamma.out, beta.out, mu_sig_rater.out, mode.out and the\n"
        "run log to outputr/log.out. Acceptance rates are printed at the end.\n"
        "\n"
        "Exit status: 0 done, 2 count out of range, 3 data file unreadable, 4 bad data,\n"
        "5 output folder or file cannot be created, 6 write failed, 99 command line\n"
        "too short.\n"
        "  --help     show this text      --version  show the version\n",
        stdout);
}

// Refuses a count below its least value.
void require_at_least(const char* name, int value, int least, const char* why) {
    if (value < least)
        fail(kProgram, kExitBadArgument,
             std::string(name) + " is " + std::to_string(value) + "; it must be at least " + std::to_string(least) +
                 why);
}

}  // namespace

RunSize parse_command_line(int argc, char** argv) {
    if (argc >= 2 && arg_is(argv[1], "--help")) {
        print_help();
        std::exit(kExitOk);
    }
    if (argc >= 2 && arg_is(argv[1], "--version")) {
        std::puts("gradex " GRADEX_VERSION);
        std::exit(kExitOk);
    }
    if (argc < 4)
        print_usage_and_exit();
    RunSize size;
    size.nquest = arg_int(argv[3]);
    // In long arithmetic: a huge nquest must not wrap around.
    if (static_cast<long>(argc) < static_cast<long>(size.nquest) + 7)
        print_usage_and_exit();
    // The positions of the later arguments depend on nquest.
    require_at_least("nquest", size.nquest, 1, "");
    size.filename = argv[1];
    size.nsim = arg_int(argv[6 + size.nquest]);
    size.nresp = arg_int(argv[2]);
    size.nrater = arg_int(argv[4 + size.nquest]);
    size.nmode = arg_int(argv[5 + size.nquest]);
    size.ncat.resize(static_cast<std::size_t>(size.nquest));
    size.maxncat = 0;
    for (int q = 0; q < size.nquest; ++q) {
        size.ncat[q] = arg_int(argv[4 + q]);
        if (size.ncat[q] > size.maxncat)
            size.maxncat = size.ncat[q];
    }
    require_at_least("nresp", size.nresp, 1, "");
    for (int q = 0; q < size.nquest; ++q)
        require_at_least(("ncat of item " + std::to_string(q)).c_str(), size.ncat[q], 2, "");
    require_at_least("nrater", size.nrater, 8, " (raters 0 to 6 form the first rater group, 7 onwards the second)");
    require_at_least("nmode", size.nmode, 1, "");
    require_at_least("nsim", size.nsim, 0, "");
    // Every table is indexed with int: refuse sizes whose tables would not fit.
    const double k = size.maxncat;
    require_indexable(kProgram,
                      {{static_cast<double>(size.nresp) * size.nquest * size.nrater, "nresp x nquest x nrater scores"},
                       {k * k, "maxncat x maxncat kernel entries"},
                       {static_cast<double>(size.nrater) * (size.nmode + 1.0) * k,
                        "nrater x (nmode + 1) x maxncat kernel rows"}});
    return size;
}

}  // namespace ratermode
