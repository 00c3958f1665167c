// gradex-summary: posterior summaries and convergence diagnostics of one or
// more chains, each the output folder of one gradex or gradex-mc run.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli.hpp"
#include "draws.hpp"
#include "fit_folder.hpp"
#include "labels.hpp"
#include "output_files.hpp"
#include "output_guard.hpp"
#include "pooled_scores_file.hpp"
#include "printable.hpp"
#include "prior_width.hpp"
#include "report_input.hpp"
#include "report_series.hpp"
#include "report_text.hpp"
#include "scores.hpp"
#include "table.hpp"
#include "text_io.hpp"
#include "sampler_warnings.hpp"
#include "warnings.hpp"

using namespace hrm;

static const char* const kProgram = "gradex-summary";
static const int kExitWarned = 1;  // --strict and a warning was printed

namespace {

// An empty path means that the output was not asked for. An empty value typed by the user never
// gets this far, because refuse_unknown_options turns it away first.
struct Options {
    summary::ReadRequest read;
    summary::Probabilities probs;
    std::string csv;
    std::string draws_csv;
    std::string scores;
    std::string html;
    std::vector<summary::NamedPair> pairs;  // --pairs, for the report
    bool strict = false;
};

// Printed below the options as the footer of the help text. Its list of exit statuses has to be
// kept in step with kExitWarned and with the statuses passed to fail.
const char* const kAbout =
    "Posterior summaries and convergence diagnostics (R-hat, bulk and tail effective\n"
    "sample sizes, Monte Carlo error of the mean) of one or more chains, computed as\n"
    "R's posterior package computes them (summarise_draws). Each DIR is one chain:\n"
    "the output folder of one gradex run (outputr) or gradex-mc run (linout), or the\n"
    "folder given to its --out; or a fit's folder (--chains K --out DIR), whose\n"
    "chains are read from its run.json (or its chainN folders).\n"
    "\n"
    "Exit status: 0 done (also with warnings), 1 --strict and a warning was printed,\n"
    "2 bad option, 3 folder or file missing, 4 bad draw file, 5 output not\n"
    "creatable, 6 write failed, 99 no arguments.";

// Refuses an option word the program does not have, or an option without
// its value or with an empty one (which the parser would take for the
// option not given, or for a word further on), in the wording every
// program uses, before the parser sees them. A lone -- ends the options.
void refuse_unknown_options(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--")
            return;
        // Plain words, and a lone "-", are left to the parser, which takes them as folders.
        if (word.size() < 2 || word[0] != '-')
            continue;
        // "--csv=t.csv" is looked up as "--csv"; without an equals sign find gives npos and the
        // whole word is the name.
        const std::string name = word.substr(0, word.find('='));
        const CLI::Option* opt = app.get_option_no_throw(name);
        if (opt == nullptr)
            refuse_unknown_option(kProgram, name);
        // A flag such as --strict takes no value, so the word after it must be examined in its own
        // right and not skipped.
        if (opt->get_items_expected_min() == 0)
            continue;
        // The lengths differ only when the value is joined by an equals sign: in "--burn=100" the
        // name has 6 characters, so the value starts at position 7.
        if (name.size() != word.size()) {
            require_value(kProgram, name, opt->get_type_name(), word.substr(name.size() + 1));
            continue;
        }
        if (i + 1 >= argc)
            fail(kProgram, kExitBadArgument, name + " needs a value " + opt->get_type_name());
        ++i;  // its value, which may begin with a minus
        require_value(kProgram, name, opt->get_type_name(), argv[i]);
    }
}

// --probs P1,P2: two numbers in 0..1, the first below the second.
summary::Probabilities probabilities(const std::string& text) {
    const std::size_t comma = text.find(',');
    double p[2] = {0.0, 0.0};
    bool ok = comma != std::string::npos;
    for (int k = 0; ok && k < 2; ++k) {
        const std::string part = k == 0 ? text.substr(0, comma) : text.substr(comma + 1);
        char* end = nullptr;
        p[k] = std::strtod(part.c_str(), &end);
        // strtod stops at the first character it cannot use, so the whole part must be consumed.
        // "0.05,0.95,1" is split at its first comma and fails on "0.95,1". The test for an empty
        // part is needed because there end already points at the terminator.
        ok = !part.empty() && *end == '\0';
    }
    if (!ok)
        fail(kProgram, kExitBadArgument, "--probs P1,P2: \"" + text + "\" is not two numbers and a comma");
    for (const double v : p)
        if (!(v >= 0.0 && v <= 1.0))
            fail(kProgram, kExitBadArgument, "--probs P1,P2: " + CLI::detail::to_string(v) + " is out of range (0 to 1)");
    // Equal values are refused as well: 0.5,0.5 ends here.
    if (!(p[0] < p[1]))
        fail(kProgram, kExitBadArgument, "--probs: the first probability must be below the second");
    return {p[0], p[1]};
}

// The command line; usage errors end the run with one line and status 2.
Options parse_command_line(int argc, char** argv) {
    Options o;
    CLI::App app("", kProgram);
    app.footer(kAbout);
    app.get_formatter()->column_width(20);
    app.set_help_flag("-h,--help", "show this text");
    app.set_version_flag("--version", std::string(kProgram) + " " + GRADEX_VERSION, "show the version");
    app.add_option("DIR", o.read.dirs, "output folders, one per chain")->required()->type_name("");
    // Taken as text so that an option left out shows as an empty string and the defaults in
    // ReadRequest stay untouched.
    std::string burn, thin, threads;
    app.add_option("--burn", burn, "sweeps dropped from each chain's start (default: half)")->type_name("B");
    app.add_option("--thin", thin, "keep every T-th sweep after the burn-in (default 1)")->type_name("T");
    std::string probs;
    app.add_option("--probs", probs, "the two quantile columns' probabilities (0.05,0.95)")->type_name("P1,P2");
    app.add_option("--csv", o.csv, "also write the table as CSV, full precision")->type_name("FILE");
    app.add_option("--draws-csv", o.draws_csv, "write the kept draws of all chains as CSV")->type_name("FILE");
    app.add_option("--scores", o.scores, "pool the chains' scores.out into FILE")->type_name("FILE");
    app.add_option("--html", o.html, "write the run report, one self-contained page")->type_name("FILE");
    std::vector<std::string> pairs;
    // Each --pairs takes a single word. Without that limit a vector option would go on taking
    // words, and a folder written after the pair would be read as another pair.
    app.add_option("--pairs", pairs, "in the report, draw parameter Y against X (repeatable)")
        ->type_name("X,Y")
        ->allow_extra_args(false);
    app.add_flag("--strict", o.strict, "exit with status 1 when a warning is printed");
    app.add_option("--threads", threads, "chains read, parameters measured at once (default: cores, <= 8)")
        ->type_name("N");
    // Handled before parsing, since the parser would report the required DIR as missing instead of
    // showing the help.
    if (argc < 2) {
        std::fputs(app.help().c_str(), stdout);
        std::exit(kExitUsage);
    }
    refuse_unknown_options(app, argc, argv);
    // The parser reports help and version requests as exceptions too. Both types derive from
    // ParseError, so their handlers must stand before the general one, or asking for help would
    // end as a bad option.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        answer_and_exit(kProgram, app.help());
    } catch (const CLI::CallForVersion& e) {
        answer_and_exit(kProgram, std::string(e.what()) + "\n");
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        // Newlines in the parser's message become spaces, which keeps the error to one line.
        for (char& c : what)
            if (c == '\n')
                c = ' ';
        fail(kProgram, kExitBadArgument, what);
    }
    const std::int64_t most = std::numeric_limits<int>::max();
    // main reads a negative burn as "not given"; the lower bound of 0 keeps a user's value out of
    // that range.
    if (!burn.empty())
        o.read.burn = option_whole(kProgram, "--burn", "B", burn.c_str(), 0, most);
    if (!thin.empty())
        o.read.thin = option_whole(kProgram, "--thin", "T", thin.c_str(), 1, most);
    // hardware_concurrency may return 0 when the number of cores is unknown, which gives one
    // thread here. A machine with 32 cores gets 8, while an explicit --threads may ask for up to
    // 256.
    o.read.threads = threads.empty()
                         ? static_cast<int>(std::max(1u, std::min(8u, std::thread::hardware_concurrency())))
                         : static_cast<int>(option_whole(kProgram, "--threads", "N", threads.c_str(), 1, 256));
    if (!probs.empty())
        o.probs = probabilities(probs);
    for (const std::string& text : pairs) {
        summary::NamedPair pair;
        if (!summary::split_pair(text, pair))
            fail(kProgram, kExitBadArgument, "--pairs X,Y: \"" + text + "\" is not two names and a comma");
        o.pairs.push_back(pair);
    }
    return o;
}

// The output files asked for, all checked creatable before any is emptied.
struct Outputs {
    OutFile csv;
    OutFile draws_csv;
    OutFile scores;
    OutFile html;
    // Standard output is held as an OutFile like the others, so that close_all also notices a
    // failed write to the screen.
    OutFile screen = stream_out(stdout, "standard output");
};

void open_requested(const Options& o, Outputs& out) {
    // The specs point into out, so opening them fills its members directly; an output not asked
    // for gets no entry.
    std::vector<OutputSpec> specs;
    if (!o.csv.empty())
        specs.push_back({&out.csv, o.csv});
    if (!o.draws_csv.empty())
        specs.push_back({&out.draws_csv, o.draws_csv});
    if (!o.scores.empty())
        specs.push_back({&out.scores, o.scores});
    if (!o.html.empty())
        specs.push_back({&out.html, o.html});
    // A result of 0 or more is the index in specs of the file that could not be created, which
    // supplies the path for the message.
    const int failed = open_outputs(specs.data(), static_cast<int>(specs.size()), 0666);
    if (failed >= 0)
        fail(kProgram, kExitOutputOpen,
             specs[static_cast<std::size_t>(failed)].path + ": cannot create: " + std::strerror(errno));
}

void close_all(Outputs& out) {
    // A write error may show only when buffered bytes are flushed at the end, so success cannot be
    // reported before this loop has run. Outputs that were never opened have a null f and are
    // passed over.
    for (OutFile* f : {&out.csv, &out.draws_csv, &out.scores, &out.html, &out.screen})
        if (f->f != nullptr && !close_out(*f))
            fail(kProgram, kExitWriteFailed, f->path + ": write failed: " + std::strerror(f->error));
}

// Refuses an output that would overwrite a chain's file or another output.
void check_outputs(const Options& o) {
    // Each path is paired with its option's wording. The check itself is the function of the same
    // name in summary, which needs the chain folders as well as the outputs.
    std::vector<summary::NamedOutput> outputs;
    for (const auto& [option, path] : {std::pair{"--csv FILE", &o.csv}, std::pair{"--draws-csv FILE", &o.draws_csv},
                                       std::pair{"--scores FILE", &o.scores}, std::pair{"--html FILE", &o.html}})
        if (!path->empty())
            outputs.push_back({option, *path});
    const summary::ReadResult r = summary::check_outputs(outputs, o.read.dirs);
    if (r.status != 0)
        fail(kProgram, r.status, r.message);
}

}  // namespace

// Options, chains, scores and labels are all checked, and the table computed, before
// open_requested touches an output file. A bad option or damaged input therefore leaves earlier
// results on disk as they were; a new check that can fail belongs before that call.
int main(int argc, char** argv) {
    Options options = parse_command_line(argc, argv);
    // Must come first: the later steps take dirs as one folder per chain, and check_outputs can
    // protect the chains' files only when it is given their actual folders.
    const summary::ReadResult found = summary::expand_fit_folders(options.read.dirs);  // a fit's folder: its chains
    if (found.status != 0)
        fail(kProgram, found.status, found.message);
    check_outputs(options);
    summary::ChainSet chains;
    const summary::ReadResult read = summary::read_chain_set(options.read, chains);  // every check, nothing written
    if (read.status != 0)
        fail(kProgram, read.status, read.message);
    // Pair names can be checked only now, because the parameters are known from the chains just
    // read.
    if (const std::string name = summary::unknown_pair_name(options.pairs, chains); !name.empty())
        fail(kProgram, kExitBadArgument, "--pairs: no parameter \"" + name + "\" in these chains (see the table)");
    std::vector<summary::ChainScores> score_chains;
    std::vector<std::string> warnings = read.warnings;
    // --scores demands the scores, so a fault in them ends the run. For --html alone they are an
    // extra, read only when chains_have_scores finds them.
    if (!options.scores.empty() || (!options.html.empty() && summary::chains_have_scores(options.read.dirs))) {
        const summary::ReadResult r = summary::read_scores(options.read.dirs, score_chains, options.read.threads);
        if (r.status != 0)
            fail(kProgram, r.status, r.message);
        warnings.insert(warnings.end(), r.warnings.begin(), r.warnings.end());
    }
    std::vector<std::string> examinee_names;  // the --scores file's names (labels.json)
    // The first folder's names stand for all chains, here and in attach_labels below.
    if (!options.scores.empty()) {
        std::string fault;
        if (const int status = summary::score_names(options.read.dirs[0], score_chains, examinee_names, fault);
            status != 0)
            fail(kProgram, status, fault);
    }
    summary::SummaryTable table = summary::summarise(chains, options.probs, options.read.threads);
    std::string labels_fault;
    // labels.json can still fail with status 3 or 4, so labels are attached while no output has
    // been opened.
    if (const int status = summary::attach_labels(options.read.dirs[0], table, labels_fault); status != 0)
        fail(kProgram, status, labels_fault);

    Outputs out;
    open_requested(options, out);
    put_line(out.screen, summary::header_line(chains, options.read.burn < 0));
    summary::print_table(out.screen, table);
    if (out.csv.f != nullptr)
        summary::write_table_csv(out.csv, table);
    if (out.draws_csv.f != nullptr)
        summary::write_draws_csv(out.draws_csv, chains);
    // Only the warnings from reading are prefixed here. Those added below are kept exactly as
    // their functions return them, so this loop must run before they are appended.
    for (std::string& w : warnings)
        w = "warning: " + w;
    for (const std::string& w : summary::convergence_warnings(table, chains))
        warnings.push_back(w);
    for (const std::string& w : summary::prior_width_warnings(table, chains))
        warnings.push_back(w);
    for (const std::string& w : summary::sampler_warnings(chains))
        warnings.push_back(w);
    for (const std::string& w : warnings)
        put_line(out.screen, hrm::printable(w));  // folder names, also those a fit's run.json gives, hold any byte
    // Runs even when no scores were read. The result is used only by the report, when any_counted
    // holds, and by the --scores file.
    const summary::ScoreTable scores = summary::pool_scores(score_chains);
    if (out.html.f != nullptr)
        summary::write_report(out.html, chains, table, warnings, summary::any_counted(score_chains) ? &scores : nullptr,
                              options.read.threads, options.pairs);
    if (out.scores.f != nullptr) {
        summary::write_pooled_scores(out.scores, scores, examinee_names);
        put_all(out.screen, "EAP reliability: ");
        put(out.screen, scores.reliability, 4);
        end_line(out.screen);
    }
    // Closing comes before the status is chosen, so a failed write is reported as such and is not
    // hidden behind the status of --strict.
    close_all(out);
    // Warnings from reading count for --strict just as the diagnostic ones do, since all were
    // gathered in one list.
    return options.strict && !warnings.empty() ? kExitWarned : kExitOk;
}
