/*
 * Writes what a run reports: a summary, one set of draws per recorded sweep, and the acceptance
 * rates and run time at the end. create_run_files opens the outputs that the other functions
 * append to. Several writers leave their line open, so the matching end_ function has to follow
 * once the line is complete. The rater and mode writers also update the change counters in
 * SamplerState, which write_run_end turns into rates.
 */
#include "run_files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli.hpp"
#include "variants.hpp"

namespace ratermode {

using namespace hrm;

namespace {

const char* const kFolder = "outputr";

std::string in_folder(const char* name) { return std::string(kFolder) + "/" + name; }

void write_summary(OutFile& o, const RunSize& size) {
    put_line(o, "Data in ", size.filename);
    put_line(o, size.nresp, " Responses on");
    put_line(o, size.nquest, " Questions by");
    put_line(o, size.nrater, " Raters scored");
    put_line(o, "in ", size.nmode, " Modes");
    // Scores start at 0, so an item with 5 categories is shown as 0-4.
    for (int q = 0; q < size.nquest; ++q) {
        put_line(o, "0-", size.ncat[q] - 1);
    }
    put_line(o, size.nsim, " Simulations");
}

// Counts a change of a recorded parameter (a value that is not a number
// always counts as changed).
void count_move(double value, double& last, int& moves) {
    // The comparison is with the last recorded value, so a refused move adds nothing and two
    // accepted moves between records count once.
    if (value != last) {
        ++moves;
        last = value;
    }
}

// The cast avoids integer division: 230 changes in 1000 sweeps give 0.23, not 0.
void put_rates(OutFile& o, const std::vector<int>& moves, int from, int nsim) {
    for (std::size_t i = static_cast<std::size_t>(from); i < moves.size(); ++i) {
        put_all(o, static_cast<double>(moves[i]) / nsim, "  ");
    }
    end_line(o);
}

}  // namespace

void require_output_folder() {
    if (!is_directory(kFolder))
        fail(kProgram, kExitOutputOpen, std::string(kFolder) + ": no such directory (create it before the run)");
}

RunFiles create_run_files(const RunSize& size, std::time_t start) {
    RunFiles f;
    f.start = start;
    f.out = stream_out(stdout, "standard output");
    write_summary(f.out, size);
    // A standard output that cannot be written stops the run before the
    // files of an earlier run are emptied.
    stop_on_write_failure(f);
    const OutputSpec outputs[] = {
        {&f.log, in_folder("log.out")},   {&f.theta, in_folder("theta.out")},
        {&f.gamma, in_folder("gamma.out")}, {&f.beta, in_folder("beta.out")},
        {&f.mu_sig_rater, in_folder("mu_sig_rater.out")}, {&f.mode, in_folder("mode.out")}};
    // The 6 must match the length of outputs. A result of 0 or more is the index of the file that
    // failed, and errno is saved at once because building the message could change it.
    const int failed = open_outputs(outputs, 6, 0664);
    const int err = errno;
    if (failed >= 0)
        fail(kProgram, kExitOutputOpen, outputs[failed].path + ": cannot create: " + std::strerror(err));
    put_line(f.log, "Program started at ", std::ctime(&start));
    write_summary(f.log, size);
    return f;
}

void write_progress(RunFiles& f, int it) {
    // Sweeps count from 0, so it = 9 logs 10 and it = 19 logs 20.
    if (it % 10 == 9) {
        put_line(f.log, it + 1);
    }
}

// An item fills a whole line of gamma.out but only one field of beta.out, whose line stays open
// for the next item until end_beta_line.
void write_item(RunFiles& f, const Quest& item) {
    for (int j = 0; j < item.ncat - 1; ++j) {
        put_all(f.gamma, item.gamma[j], "\t");
    }
    end_line(f.gamma);
    put_all(f.beta, item.beta, "\t");
}

void end_beta_line(RunFiles& f) { end_line(f.beta); }

// The variance comes before the mean. The line stays open for the rater pairs and ends in
// end_rater_line.
void write_population(RunFiles& f, const SamplerState& s) {
    put_all(f.mu_sig_rater, s.pop_var, " ", s.pop_mean, " ");
}

void write_rater_pairs(RunFiles& f, SamplerState& s, int first, int last) {
    for (int k = first; k <= last; ++k) {
        put_all(f.mu_sig_rater, s.phi[k], " ", s.psi[k], " ");
        count_move(s.psi[k], s.last_psi[k], s.moves_psi[k]);
        count_move(s.phi[k], s.last_phi[k], s.moves_phi[k]);
    }
}

void end_rater_line(RunFiles& f) { end_line(f.mu_sig_rater); }

void write_mode_pair(RunFiles& f, SamplerState& s, int m) {
    put_all(f.mode, s.mode_shift[m], " ", s.mode_spread[m], " ");
    count_move(s.mode_shift[m], s.last_shift[m], s.moves_shift[m]);
    count_move(s.mode_spread[m], s.last_spread[m], s.moves_spread[m]);
}

void end_mode_line(RunFiles& f) { end_line(f.mode); }

void write_theta(RunFiles& f, const SamplerState& s) {
    const int nresp = static_cast<int>(s.theta.size());
    // The separator goes before each value but the first one written, so skipped examinees leave
    // no stray space.
    bool first = true;
    for (int e : kRaterMode.monitored) {
        if (e >= nresp)
            continue;
        if (!first)
            put(f.theta, " ");
        put(f.theta, s.theta[e]);
        first = false;
    }
    end_line(f.theta);
}

void stop_on_write_failure(RunFiles& f) {
    for (OutFile* o : {&f.log, &f.theta, &f.gamma, &f.beta, &f.mu_sig_rater, &f.mode, &f.out})
        if (o->error != 0)
            fail(kProgram, kExitWriteFailed, o->path + ": write failed: " + std::strerror(o->error));
}

int write_run_end(RunFiles& f, const SamplerState& s, const RunSize& size) {
    put_rates(f.out, s.moves_phi, 0, size.nsim);
    end_line(f.out);
    put_rates(f.out, s.moves_psi, 0, size.nsim);
    end_line(f.out);
    // Mode 0 is never moved, so the mode rates start at index 1.
    put_rates(f.out, s.moves_shift, 1, size.nsim);
    end_line(f.out);
    put_rates(f.out, s.moves_spread, 1, size.nsim);

    const std::time_t end = std::time(nullptr);
    put(f.log, "Program lasted for ");
    // difftime gives seconds, so 90 of them are reported as 1.5 minutes.
    put(f.log, std::difftime(end, f.start) / 60.0, 3);
    // The text from ctime ends with a newline, so no end_line is needed.
    put_all(f.log, " minutes and ended at ", std::ctime(&end));

    int status = kExitOk;
    // Closing goes on after a failure so that every output gets closed; only the first failure is
    // reported and sets the status. The path is copied first so the message does not depend on
    // what close_out leaves in it.
    for (OutFile* o : {&f.log, &f.theta, &f.gamma, &f.beta, &f.mu_sig_rater, &f.mode, &f.out}) {
        const std::string path = o->path;
        if (!close_out(*o) && status == kExitOk) {
            std::fprintf(stderr, "%s: %s: write failed: %s\n", kProgram, path.c_str(), std::strerror(o->error));
            status = kExitWriteFailed;
        }
    }
    return status;
}

}  // namespace ratermode
