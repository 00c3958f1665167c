/*
 * Builds and validates the RunSize that the rest of the program runs on. parse_command_line reads
 * the options first, then takes the sizes either from the positional counts or, when a ratings
 * table is named, from read_table_form, which reads the tables and counts what is in them. Both
 * forms then meet in the same checks: index range, design shape, options and monitored examinees.
 * A refusal ends the run through fail, so a RunSize that is returned has passed them all.
 */
#include "command_line.hpp"

#include <algorithm>

#include "adapt.hpp"
#include "printable.hpp"

#include "cli.hpp"
#include "design_checks.hpp"
#include "estimator_cli.hpp"
#include "monitor_list.hpp"

namespace mixed {

using namespace hrm;

namespace {

// The argument order in this text matches the positions in kCounts, and the rule that DROW exceeds
// DCOL is enforced in parse_command_line, so a change to one needs a change to the other.
const ProgramText kText{
    kProgram,
    "Usage: gradex-mc [OPTIONS] FILENAME NRESP NQUEST NCAT1 ... NCAT_NQUEST\n"
    "                           NRATER NMC DROW DCOL NSIM\n"
    "       gradex-mc [OPTIONS] --table FILE NMC DCOL NSIM\n"
    "Fits the hierarchical rater model to a test with NQUEST rated\n"
    "(constructed-response) items and NMC multiple-choice items by Markov chain\n"
    "Monte Carlo, and regresses the raters' shifts and spreads on a design matrix.\n"
    "\n"
    "  FILENAME   ratings of the rated items: NRESP x NQUEST x DROW integers\n"
    "  NRESP      examinees (at least 1)\n"
    "  NQUEST     rated items; NCAT1 .. NCAT_NQUEST their category counts\n"
    "             (at least 2)\n"
    "  NRATER     rater count, shown in the run summary only\n"
    "  NMC        multiple-choice items, read from s1MCQRX.txt\n"
    "  DROW DCOL  size of the rater design matrix in s1designfull.txt; DROW is\n"
    "             the number of raters and must exceed DCOL\n"
    "  NSIM       sweeps of the sampler\n"
    "\n"
    "  --table FILE  instead of FILENAME NRESP NQUEST NCATi NRATER DROW: a CSV or TSV\n"
    "             table with the columns examinee, item, rater and score\n"
    "\n"
    "Also read from the working directory: s1dXTX.txt, s1dXTXI.txt, s1dCDXTXI.txt.\n"
    "Draws go to linout (which must exist) or --out DIR. drand48 is not seeded\n"
    "unless asked (glibc starts from 0).\n",
    "ERROR:  command-line:  gradex.exe filename nresp nquest ncat1 ncat2 ... ncat_nquest nrater nmc drow dcol nsim\n",
    kGradexMcOnly};

}  // namespace

// The counts besides nquest and the category counts, in position order.
constexpr CountArg<RunSize> kCounts[] = {
    {"nresp", 2, false, &RunSize::nresp, 1}, {"nrater", 4, true, &RunSize::nrater, 0},
    {"nmc", 5, true, &RunSize::nmc, 0},      {"drow", 6, true, &RunSize::drow, 0},
    {"dcol", 7, true, &RunSize::dcol, 0},    {"nsim", 8, true, &RunSize::nsim, 0},
};

namespace {

// gradex-mc [OPTIONS] --table FILE NMC DCOL NSIM: the examinees, the rated
// items with their categories, and the raters (the design's rows) are the
// table's.
RunSize read_table_form(const CommandLine& line) {
    RunSize size;
    size.options = line.options;
    const RunOptions& o = line.options;
    const bool tables = o.mc_table || o.rater_table;
    // Both or neither: the two tables replace the working directory's files as a set, and the code
    // below has no branch for one table beside the old files.
    if (tables && !(o.mc_table && o.rater_table))
        fail(kProgram, kExitBadArgument,
             "--mc-table and --rater-table go together (the multiple-choice answers and the rater design; without "
             "both, s1MCQRX.txt and the design files are read)");
    // With both tables NSIM is the one count still typed; nmc and dcol are filled in further down,
    // once the tables have been read.
    if (tables) {
        size.nsim = read_table_counts(kText, line, {"NSIM"},
                                      "gradex-mc [OPTIONS] --table FILE --mc-table FILE --rater-table FILE NSIM")[0];
    } else {
        const std::vector<int> c =
            read_table_counts(kText, line, {"NMC", "DCOL", "NSIM"}, "gradex-mc [OPTIONS] --table FILE NMC DCOL NSIM");
        size.nmc = c[0];
        size.dcol = c[1];
        size.nsim = c[2];
    }
    check_run_options(kProgram, size.options, size.nsim);  // before the table is read
    auto table = std::make_shared<RatingTable>(
        read_rating_table(kProgram, *size.options.table_file, size.options.items_file, {.mode = false}));
    size.filename = table->path;
    size.nresp = table->examinees.size();
    size.nquest = table->items.size();
    // The table gives a single rater count, so the number shown in the summary and the design's
    // row count are the same here, while the positional form takes them separately.
    size.nrater = size.drow = table->raters.size();
    // The largest count sizes the kernels, which are maxncat x maxncat: items with 3, 5 and 4
    // categories give 5.
    for (const ItemCoding& ic : table->coding) {
        size.ncat.push_back(ic.categories);
        size.maxncat = std::max(size.maxncat, ic.categories);
    }
    warn_design(kProgram, *table);
    if (tables) {
        auto t = std::make_shared<MixedTables>();
        // This has to come before nresp is taken for good: an examinee found in the answers but
        // not in the ratings makes table->examinees longer than it was when nresp was first set.
        t->answers = read_answer_table(kProgram, *o.mc_table, table->examinees);  // may add examinees
        t->design = read_rater_design(kProgram, *o.rater_table, table->raters);
        // The products are written into t->products, and a false return means that X'X could not
        // be inverted. The regression cannot be drawn without that inverse, so the run ends here.
        if (!design_products(t->design, t->products))
            fail(kProgram, kExitInputData,
                 printable(*o.rater_table) + ": the design (an intercept and " + std::to_string(t->design.cols - 1) +
                     " covariates over " + std::to_string(t->design.rows) +
                     " raters) has no inverse of X'X: covariates collinear, or no more raters than columns");
        // Set a second time to count the examinees that the answer table added: 100 in the ratings
        // and 3 more in the answers make 103.
        size.nresp = table->examinees.size();
        size.nmc = t->answers.items.size();
        size.dcol = t->design.cols;
        size.tables = std::move(t);
    }
    // Moved last, because the steps above still read and extend the table through this pointer.
    size.table = std::move(table);
    return size;
}

}  // namespace

RunSize parse_command_line(int argc, char** argv) {
    const CommandLine line = read_command_line(kText, argc, argv, kEstimatorOptions);
    // Only read_table_form looks at these two options, so without --table they would be ignored
    // silently.
    if (!line.options.table_file && (line.options.mc_table || line.options.rater_table))
        fail(kProgram, kExitBadArgument, "--mc-table and --rater-table come with the ratings' table: give --table FILE");
    if (line.options.groups)
        fail(kProgram, kExitBadArgument,
             "--groups: gradex-mc's raters form no groups (their shifts and spreads are regressed on the design)");
    RunSize size = line.options.table_file ? read_table_form(line) : read_positional<RunSize>(kText, line, 9, 0, kCounts);
    // In the positional form the arguments after the category counts move along by this number:
    // with 2 rated items drow is argument 6 + 2 = 8 and dcol is 9.
    const int q = size.nquest;
    // Every table is indexed with int: refuse sizes whose tables would not fit.
    const double k = size.maxncat;
    // The products are formed in double because an int product could overflow before it was
    // judged: 50000 examinees x 20 items x 3000 raters is 3e9, above the int limit of 2147483647.
    // nquest is cast before nmc is added for the same reason.
    require_indexable(kProgram,
                      {{static_cast<double>(size.nresp) * size.nquest * size.drow, "nresp x nquest x drow ratings"},
                       {static_cast<double>(size.nresp) * (static_cast<double>(size.nquest) + size.nmc),
                        "nresp x (nquest + nmc) responses"},
                       {static_cast<double>(size.drow) * size.dcol, "drow x dcol design entries"},
                       {k * k, "maxncat x maxncat kernel entries"}});
    size.nitem = size.nquest + size.nmc;  // fits: nresp x nitem was checked above
    // The residual degrees of freedom are drow - dcol: a 10 x 3 design leaves 7, a 3 x 3 design
    // leaves 0 and is refused.
    if (size.drow <= size.dcol)
        fail(kProgram, kExitBadArgument,
             argument_name("drow", q + 6) + " must exceed " + argument_name("dcol", q + 7) +
                 ": the rater regression needs a residual degree of freedom, but the design is " +
                 std::to_string(size.drow) + " x " + std::to_string(size.dcol));
    // The positional form has its options checked here for the first time; the table form already
    // passed the same check before its file was read.
    check_run_options(kProgram, size.options, size.nsim);
    // Resolved last because it needs the final nresp. With a table the examinee list is passed
    // along as well; the positional form has none and passes null.
    size.monitored =
        resolve_monitor(kProgram, size.options.monitor, size.nresp, size.table ? &size.table->examinees : nullptr);
    return size;
}

}  // namespace mixed
