/*
 * Turns the arguments of gradex into a RunSize, from positional counts or from a rating table that
 * supplies the counts itself. Both forms meet again in parse_command_line, which then applies the
 * shared checks on table sizes and run options and resolves the monitored examinees. The steps
 * depend on each other: the sizes must be known before they are checked, and the examinee names
 * must be loaded before the monitor list is resolved.
 */
#include "command_line.hpp"

#include <algorithm>

#include "adapt.hpp"
#include "printable.hpp"

#include "cli.hpp"
#include "design_checks.hpp"
#include "rater_group_choice.hpp"
#include "estimator_cli.hpp"
#include "monitor_list.hpp"

namespace ratermode {

using namespace hrm;

namespace {

const ProgramText kText{
    kProgram,
    "Usage: gradex [OPTIONS] FILENAME NRESP NQUEST NCAT1 ... NCAT_NQUEST\n"
    "                        NRATER NMODE NSIM\n"
    "       gradex [OPTIONS] --table FILE NSIM\n"
    "Fits the hierarchical rater model with rating modes by Markov chain Monte Carlo.\n"
    "\n"
    "  FILENAME  data file: NRESP*NQUEST*NRATER scores (examinee, item, rater order;\n"
    "            the item's category count means no score), then as many mode codes\n"
    "            (1..NMODE for a given score, 0 for none)\n"
    "  NRESP     examinees (at least 1)     NQUEST  items (at least 1)\n"
    "  NCATi     score categories of item i (at least 2; scores 0..NCATi-1)\n"
    "  NRATER    raters (at least 8: raters 0-6 and 7.. form two groups)\n"
    "  NMODE     rating modes (at least 1)  NSIM    sweeps (at least 0)\n"
    "  --table FILE  instead of FILENAME and the counts: a CSV or TSV table with\n"
    "            the columns examinee, item, rater, score and optionally mode\n"
    "\n"
    "Draws go to outputr (which must exist) or --out DIR: theta.out, gamma.out,\n"
    "beta.out, mu_sig_rater.out, mode.out, log.out. Default seed 390843727882.\n",
    "ERROR:  command-line:  gradex.exe filename nresp nquest ncat1 ncat2 ... ncat_nquest nrater nmode nsim\n",
    kGradexOnly};

}  // namespace

// The counts besides nquest and the category counts, in position order.
constexpr CountArg<RunSize> kCounts[] = {
    {"nresp", 2, false, &RunSize::nresp, 1},
    {"nrater", 4, true, &RunSize::nrater, 8, "raters 0 to 6 form the first rater group, 7 onwards the second"},
    {"nmode", 5, true, &RunSize::nmode, 1},
    {"nsim", 6, true, &RunSize::nsim, 0},
};

namespace {

// gradex [OPTIONS] --table FILE NSIM: the sizes are the table's.
RunSize read_table_form(const CommandLine& line) {
    RunSize size;
    size.options = line.options;
    size.nsim = read_table_counts(kText, line, {"NSIM"}, "gradex [OPTIONS] --table FILE NSIM")[0];
    check_run_options(kProgram, size.options, size.nsim);  // before the table is read
    auto table = std::make_shared<RatingTable>(
        read_rating_table(kProgram, *size.options.table_file, size.options.items_file, {.mode = true}));
    if (size.options.groups)
        size.group_lasts = choose_rater_groups(kProgram, *size.options.groups, table.get());
    // The table's path stands in for the data file's name, so whatever prints filename names the
    // file that was read.
    size.filename = table->path;
    size.nresp = table->examinees.size();
    size.nquest = table->items.size();
    size.nrater = table->raters.size();
    size.nmode = table->nmode;
    // Items keep the table's order in ncat, and maxncat ends as the largest count: categories 3, 5
    // and 2 give maxncat 5.
    for (const ItemCoding& c : table->coding) {
        size.ncat.push_back(c.categories);
        size.maxncat = std::max(size.maxncat, c.categories);
    }
    // The minimum of 8 applies only to the fixed grouping; a grouping chosen with --groups sets
    // group_lasts and lifts it.
    if (size.nrater < 8 && !size.group_lasts)
        fail(kProgram, kExitInputData,
             printable(table->path) + ": " + std::to_string(size.nrater) +
                 " raters, at least 8 are needed (raters 0 to 6 form the first rater group, 7 onwards the second)");
    warn_design(kProgram, *table);
    // The move empties the local pointer, so each use of *table has to stand above this line.
    size.table = std::move(table);
    return size;
}

}  // namespace

// With --groups one the raters need not fill the two fixed groups.
constexpr CountArg<RunSize> kCountsOneGroup[] = {
    {"nresp", 2, false, &RunSize::nresp, 1},
    {"nrater", 4, true, &RunSize::nrater, 1},
    {"nmode", 5, true, &RunSize::nmode, 1},
    {"nsim", 6, true, &RunSize::nsim, 0},
};

RunSize parse_command_line(int argc, char** argv) {
    const CommandLine line = read_command_line(kText, argc, argv, kEstimatorOptions);
    // These options are known to the shared parser but have no meaning here, so they are refused
    // before a table is read or a count is parsed.
    if (line.options.mc_table || line.options.rater_table)
        fail(kProgram, kExitBadArgument,
             std::string(line.options.mc_table ? "--mc-table" : "--rater-table") +
                 ": gradex has no multiple-choice items and no rater design (gradex-mc's option)");
    RunSize size;
    if (line.options.table_file) {
        size = read_table_form(line);
    } else if (line.options.groups) {
        // The count list differs from the default one only in its rater minimum, 1 in place of 8.
        // There is no table in this form, hence the null pointer in the next call.
        size = read_positional<RunSize>(kText, line, 7, 1, kCountsOneGroup);
        size.group_lasts = choose_rater_groups(kProgram, *line.options.groups, nullptr);
    } else {
        size = read_positional<RunSize>(kText, line, 7, 1, kCounts);
    }
    // Every table is indexed with int: refuse sizes whose tables would not fit.
    const double k = size.maxncat;
    // The products are formed in double so that they cannot overflow int before they are compared.
    // For example, 50000 examinees, 100 items and 1000 raters make 5e9 scores, beyond a 32-bit
    // int. The kernel rows count nmode + 1 modes because mode 0 has kernels too.
    require_indexable(
        kProgram,
        {{static_cast<double>(size.nresp) * size.nquest * size.nrater, "nresp x nquest x nrater scores"},
         {k * k, "maxncat x maxncat kernel entries"},
         {static_cast<double>(size.nrater) * (size.nmode + 1.0) * k, "nrater x (nmode + 1) x maxncat kernel rows"}});
    // The table form has already passed this check before reading its file; here it serves the
    // positional forms.
    check_run_options(kProgram, size.options, size.nsim);
    size.monitored =
        resolve_monitor(kProgram, size.options.monitor, size.nresp, size.table ? &size.table->examinees : nullptr);
    return size;
}

}  // namespace ratermode
