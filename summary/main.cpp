// gradex-summary: posterior summaries and convergence diagnostics of one or
// more chains, each the output folder of one gradex or gradex-mc run.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cli.hpp"
#include "draws.hpp"
#include "report_input.hpp"
#include "report_text.hpp"
#include "scores.hpp"
#include "table.hpp"
#include "text_io.hpp"
#include "warnings.hpp"

using namespace hrm;

static const char* const kProgram = "gradex-summary";
static const int kExitWarned = 1;  // --strict and a warning was printed

namespace {

struct Options {
    summary::ReadRequest read;
    summary::Probabilities probs;
    std::string csv;
    std::string draws_csv;
    std::string scores;
    std::string html;
    bool strict = false;
};

const char* const kDescription =
    "Posterior summaries and convergence diagnostics (R-hat, bulk and tail effective sample\n"
    "sizes, Monte Carlo error of the mean) of one or more chains. Each DIR is the output\n"
    "folder of one gradex run (outputr) or one gradex-mc run (linout); give every chain's\n"
    "folder. The measures are those of R's posterior package (summarise_draws).\n"
    "\n"
    "Exit status: 0 done (also with warnings), 1 --strict and a warning was printed,\n"
    "2 bad option, 3 folder or file missing, 4 bad draw file, 5 output not creatable,\n"
    "6 write failed, 99 no arguments.";

// The command line; usage errors end the run with one line and status 2.
Options parse_command_line(int argc, char** argv) {
    Options o;
    o.read.threads = static_cast<int>(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    CLI::App app(kDescription, kProgram);
    app.set_version_flag("--version", std::string(kProgram) + " " + GRADEX_VERSION);
    app.add_option("DIR", o.read.dirs, "output folders, one per chain")->required();
    CLI::Option* burn = app.add_option("--burn", o.read.burn,
                                       "sweeps dropped from the start of each chain (default: the first half, and "
                                       "at least the adaptation recorded in run.json)");
    app.add_option("--thin", o.read.thin, "keep every T-th sweep after the burn-in (default 1)");
    std::vector<double> probs;
    app.add_option("--probs", probs, "probabilities of the two quantile columns (default 0.05,0.95)")
        ->delimiter(',')
        ->expected(2)
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--csv", o.csv, "write the table to FILE as CSV, full precision");
    app.add_option("--draws-csv", o.draws_csv,
                   "write the kept draws of all chains to FILE (.chain,.iteration,.draw, then the parameters)");
    app.add_option("--scores", o.scores,
                   "pool every DIR's scores.out into FILE (examinee, eap, psd, sweeps, rhat) and print the EAP "
                   "reliability");
    app.add_option("--html", o.html,
                   "write the run report to FILE: one self-contained HTML page with the table, trace plots, "
                   "densities and interval pictures (and the examinees when every DIR has scores.out)");
    app.add_flag("--strict", o.strict, "exit with status 1 when a warning is printed");
    app.add_option("--threads", o.read.threads, "parameters measured at once (default: cores, at most 8)")
        ->check(CLI::Range(1, 256));
    if (argc < 2) {
        std::fputs(app.help().c_str(), stdout);
        std::exit(kExitUsage);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        std::exit(kExitOk);
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        std::exit(kExitOk);
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        for (char& c : what)
            if (c == '\n')
                c = ' ';
        fail(kProgram, kExitBadArgument, what);
    }
    if (burn->count() > 0 && o.read.burn < 0)
        fail(kProgram, kExitBadArgument, "--burn " + std::to_string(o.read.burn) + ": must be 0 sweeps or more");
    if (o.read.thin < 1)
        fail(kProgram, kExitBadArgument, "--thin " + std::to_string(o.read.thin) + ": must be 1 or more");
    if (!probs.empty()) {
        if (!(probs[0] < probs[1]))
            fail(kProgram, kExitBadArgument, "--probs: the first probability must be below the second");
        o.probs = {probs[0], probs[1]};
    }
    return o;
}

// The output files asked for, all checked creatable before any is emptied.
struct Outputs {
    OutFile csv;
    OutFile draws_csv;
    OutFile scores;
    OutFile html;
    OutFile screen = stream_out(stdout, "standard output");
};

void open_requested(const Options& o, Outputs& out) {
    std::vector<OutputSpec> specs;
    if (!o.csv.empty())
        specs.push_back({&out.csv, o.csv});
    if (!o.draws_csv.empty())
        specs.push_back({&out.draws_csv, o.draws_csv});
    if (!o.scores.empty())
        specs.push_back({&out.scores, o.scores});
    if (!o.html.empty())
        specs.push_back({&out.html, o.html});
    const int failed = open_outputs(specs.data(), static_cast<int>(specs.size()), 0666);
    if (failed >= 0)
        fail(kProgram, kExitOutputOpen,
             specs[static_cast<std::size_t>(failed)].path + ": cannot create: " + std::strerror(errno));
}

void write_scores(OutFile& out, const summary::ScoreTable& t) {
    put_line(out, t.nchain >= 2 ? "examinee eap psd sweeps rhat" : "examinee eap psd sweeps");
    for (const summary::PooledScore& p : t.rows) {
        put_all(out, p.examinee, " ");
        put(out, p.eap, 10);
        put(out, " ");
        put(out, p.psd, 10);
        put_all(out, " ", p.sweeps);
        if (t.nchain >= 2) {
            put(out, " ");
            put(out, p.rhat, 10);
        }
        end_line(out);
    }
}

void close_all(Outputs& out) {
    for (OutFile* f : {&out.csv, &out.draws_csv, &out.scores, &out.html, &out.screen})
        if (f->f != nullptr && !close_out(*f))
            fail(kProgram, kExitWriteFailed, f->path + ": write failed: " + std::strerror(f->error));
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_command_line(argc, argv);
    summary::ChainSet chains;
    const summary::ReadResult read = summary::read_chain_set(options.read, chains);  // every check, nothing written
    if (read.status != 0)
        fail(kProgram, read.status, read.message);
    std::vector<summary::ChainScores> score_chains;
    if (!options.scores.empty() || (!options.html.empty() && summary::chains_have_scores(options.read.dirs))) {
        const summary::ReadResult r = summary::read_scores(options.read.dirs, score_chains);
        if (r.status != 0)
            fail(kProgram, r.status, r.message);
    }
    const summary::SummaryTable table = summary::summarise(chains, options.probs, options.read.threads);

    Outputs out;
    open_requested(options, out);
    put_line(out.screen, summary::header_line(chains, options.read.burn < 0));
    summary::print_table(out.screen, table);
    if (out.csv.f != nullptr)
        summary::write_table_csv(out.csv, table);
    if (out.draws_csv.f != nullptr)
        summary::write_draws_csv(out.draws_csv, chains);
    std::vector<std::string> warnings = read.warnings;
    for (std::string& w : warnings)
        w = "warning: " + w;
    for (const std::string& w : summary::convergence_warnings(table, chains))
        warnings.push_back(w);
    for (const std::string& w : warnings)
        put_line(out.screen, w);
    const summary::ScoreTable scores = summary::pool_scores(score_chains);
    if (out.html.f != nullptr)
        summary::write_report(out.html, chains, table, warnings, score_chains.empty() ? nullptr : &scores,
                              options.read.threads);
    if (out.scores.f != nullptr) {
        write_scores(out.scores, scores);
        put_all(out.screen, "EAP reliability: ");
        put(out.screen, scores.reliability, 4);
        end_line(out.screen);
    }
    close_all(out);
    return options.strict && !warnings.empty() ? kExitWarned : kExitOk;
}
