// The kept draws of one or more chains, every column named: what the reader
// makes of the output folders and what the summary, the CSV writers and the
// report page take.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace summary {

// Which estimator wrote a folder, recognised from its files.
enum class Estimator { ratermode, mixed };  // gradex (mu_sig_rater.out), gradex-mc (mu_sig.out)

const char* estimator_program(Estimator e);  // "gradex" or "gradex-mc"

// One column: its name in the one naming scheme (docs/gradex-summary.md),
// e.g. "beta[2]", "gamma[1,3]", "pop_var", "phi_c[4]".
struct Parameter {
    std::string name;
    std::string family;    // the name without its index: "beta", "gamma", "pop_var", "phi_c"
    std::string file;      // the draw file it comes from ("beta.out"); empty for a derived column
    bool derived = false;  // computed per draw from other columns (an identified contrast)
};

// The kept draws, parameter by parameter and chain by chain: draw i (0-based)
// of parameter p in chain c is values[(p * nchain + c) * ndraw + i], so that
// one parameter's chains lie together for the diagnostics.
struct ChainSet {
    Estimator estimator = Estimator::ratermode;
    std::vector<std::string> dirs;  // one folder per chain, as given
    std::vector<Parameter> params;  // families in file order, derived columns last
    int nchain = 0;
    long nsweep = 0;  // complete sweeps per chain that were read (the shortest chain)
    long burn = 0;    // sweeps dropped from the start of each chain
    long thin = 1;    // of the sweeps after the burn-in, every thin-th is kept, the first included
    long ndraw = 0;   // kept draws per chain
    long adapt = 0;   // largest adaptation length recorded in a run.json ("adaptation_sweeps"; 0 when none)
    std::vector<double> values;

    // Sweep number (1-based, as the run log counts) of kept draw i.
    long sweep_of(long i) const { return burn + i * thin + 1; }
    std::size_t nparam() const { return params.size(); }
    const double* draws(std::size_t p, int c) const {
        return values.data() + (p * static_cast<std::size_t>(nchain) + static_cast<std::size_t>(c)) *
                                   static_cast<std::size_t>(ndraw);
    }
    double* draws(std::size_t p, int c) {
        return values.data() + (p * static_cast<std::size_t>(nchain) + static_cast<std::size_t>(c)) *
                                   static_cast<std::size_t>(ndraw);
    }
};

// What the user asked of the reading.
struct ReadRequest {
    std::vector<std::string> dirs;
    long burn = -1;  // -1: the default, half of the sweeps (and at least the recorded adaptation)
    long thin = 1;
    int threads = 1;  // files parsed at once
};

// Why reading stopped: status 0 when every chain was read, otherwise an exit
// status of lib/io/cli.hpp and a one-line message without the program name.
// Warnings (a chain cut to the shortest, a last line cut short) are one line
// each, also without the program name.
struct ReadResult {
    int status = 0;
    std::string message;
    std::vector<std::string> warnings;
};

// Reads every chain's draw files into chains. Checks everything before
// keeping anything: each folder is an output folder of one estimator, all
// of the same estimator and shape, every token a number, burn below the
// number of sweeps.
ReadResult read_chain_set(const ReadRequest& request, ChainSet& chains);

// Appends the identified contrasts as derived columns (gradex-mc: each
// rater's shift minus the mean shift, phi_c[k]).
void add_contrasts(ChainSet& chains);

}  // namespace summary
