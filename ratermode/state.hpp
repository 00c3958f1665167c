// Every parameter of the rater-mode model, the proposal scales, the move
// counts of the acceptance summary and the work storage of the sweep, and
// the set-up of a run. Sized once at set-up; the sweeps change it in place.
#pragma once

#include <memory>
#include <vector>

#include "command_line.hpp"
#include "estimator_run.hpp"
#include "examinee_sweep.hpp"
#include "input.hpp"
#include "rater_groups.hpp"
#include "rater_likelihood.hpp"
#include "records.hpp"
#include "run_control.hpp"
#include "variants.hpp"

namespace hrm {
struct NutsMode;  // the gradient sampler's state (nuts/nuts_mode.hpp)
}

namespace ratermode {

struct FastMode;  // the fast-mixing sweep's state (fast_sweep.hpp)

// The model's parameters, the kernels they make, and the ideal ratings.
struct Parameters {
    std::vector<double> theta;  // proficiency of each examinee
    double pop_mean = 0.0;      // population of the proficiencies
    double pop_var = 0.0;
    std::vector<hrm::Quest> items;   // steps and location of each item
    std::vector<double> phi, psi;    // rater shift and spread
    std::vector<double> mode_shift;  // per mode code 0..nmode
    std::vector<double> mode_spread;
    std::vector<hrm::Mat<double>> trans;  // rater k, mode m at [k * nmode + m]: calc_trans of the current values
    hrm::Mat<int> latmat;                 // nresp x nquest latent ideal ratings
};

// Proposal scales of the rater and mode moves (kTuning at the start).
struct Scales {
    std::vector<double> phi, psi;       // per rater
    std::vector<double> shift, spread;  // per mode code
};

// The acceptance summary's counts: the sweeps in which a parameter took a
// new value (a value that is not a number always counts as new).
struct MoveCounts {
    std::vector<double> last_phi, last_psi, last_shift, last_spread;  // values as last recorded
    std::vector<int> phi, psi, shift, spread;
};

// The rater moves' scratch: the group's candidate values and log kernel
// tables, one pair per mode.
struct RaterWork {
    std::vector<double> cand_phi, cand_psi;
    hrm::LogKernelTables tables;
};

// Work storage of the sweep.
struct Work {
    hrm::ExamineeWork examinees;  // the examinee phase's, also read by the item moves
    // The rater and mode moves.
    std::vector<hrm::Mat<double>> cand_trans;  // candidate kernels, like trans
    RaterWork rater;
    hrm::LogKernelTables mode_tables;  // a mode move's log kernel tables, one pair per rater
};

// What the rater and mode moves change: every rater's and mode's
// parameters, the kernels they make, and the candidate kernels built on
// the way.
struct KernelPieces {
    int nmode;  // mode codes including 0
    int K;      // kernel size, the largest category count
    std::vector<double>& phi;
    std::vector<double>& psi;
    std::vector<double>& mode_shift;
    std::vector<double>& mode_spread;
    std::vector<hrm::Mat<double>>& trans;  // rater k, mode m at [k * nmode + m]
    std::vector<hrm::Mat<double>>& cand;   // the same for the candidates

    int nrater() const { return static_cast<int>(phi.size()); }
    hrm::Mat<double>& trans_at(int k, int m) { return trans[k * nmode + m]; }
    hrm::Mat<double>& cand_at(int k, int m) { return cand[k * nmode + m]; }
};

struct SamplerState {
    int nmode = 0;  // number of mode codes including 0: command-line nmode + 1
    hrm::RaterGroups groups;  // the rater moves' groups, in rater order
    Parameters par;
    Scales scales;
    MoveCounts counts;
    Work work;
    std::shared_ptr<FastMode> fast;  // set with --adapt or --scales: the fast-mixing sweep runs
    std::shared_ptr<hrm::NutsMode> nuts;  // set with --sampler nuts: the gradient sampler runs

    hrm::Mat<double>& trans_at(int k, int m) { return par.trans[k * nmode + m]; }
    const hrm::Mat<double>& trans_at(int k, int m) const { return par.trans[k * nmode + m]; }
    hrm::Mat<double>& cand_at(int k, int m) { return work.cand_trans[k * nmode + m]; }
    KernelPieces kernels(int K) {
        return {nmode, K, par.phi, par.psi, par.mode_shift, par.mode_spread, par.trans, work.cand_trans};
    }
};

// Sets every parameter to its starting value and sizes all storage. The
// starting proficiencies, one normal variate per examinee in order, are the
// first random draws of the run.
SamplerState initial_state(const RunSize& size, const RaterData& data, hrm::Storage& storage);

using Run = hrm::EstimatorRun<RaterData, SamplerState, hrm::kRaterMode>;

// Reads and checks the data file, seeds the generator (the fixed seed, or
// --seed, advanced to --chain's start) and sets up the state on --threads
// threads: everything before the first sweep but the files.
void set_up_run(const RunSize& size, Run& run);

}  // namespace ratermode
