// The sampler's state for the whole run, its work storage, the starting
// values, and the set-up of a run.
#pragma once

#include <memory>
#include <vector>

#include "command_line.hpp"
#include "estimator_run.hpp"
#include "examinee_sweep.hpp"
#include "input.hpp"
#include "rater_moves.hpp"
#include "records.hpp"
#include "regression.hpp"
#include "run_control.hpp"
#include "variants.hpp"

namespace hrm {
struct NutsMode;  // the gradient sampler's state (nuts/nuts_mode.hpp)
}

namespace mixed {

struct FastMode;  // the fast-mixing sweep's state (fast_sweep.hpp)

// The model's parameters, the kernels they make, and the ideal ratings.
struct Parameters {
    std::vector<hrm::Quest> items;        // rated items 0..nquest-1, then the multiple-choice items
    std::vector<double> theta;            // proficiencies, examinee order
    double pop_mean = 0.0;                // population mean: never drawn, stays 0
    double pop_var = 0.0;                 // population variance
    std::vector<double> phi;              // rater shifts, rater order
    std::vector<double> psi;              // rater spreads
    std::vector<hrm::Mat<double>> trans;  // rater kernels, maxncat x maxncat each
    // nresp x nitem: the current ideal ratings of the rated items, then the
    // observed multiple-choice answers; row e is examinee e's responses.
    hrm::Mat<int> latmat;
};

// Work storage of the sweep, made once.
struct Work {
    hrm::ExamineeWork examinees;  // the examinee phase's, also read by the item moves
    // The rater moves and the rater regression.
    RaterWork rater;            // the rater moves' candidate kernel and log tables
    RegressionDraw regression;  // the rater regression's draw
};

struct SamplerState {
    Parameters par;
    Work work;
    std::shared_ptr<FastMode> fast;  // set with --adapt or --scales: the fast-mixing sweep runs
    std::shared_ptr<hrm::NutsMode> nuts;  // set with --sampler nuts: the gradient sampler runs
};

// Starting values: population variance 0.444, every phi 0 and psi 1 with
// their kernels, every step and location 0, and one normal draw per
// examinee for theta, the first random draws of the run.
SamplerState initial_state(const RunSize& size, const MixedData& data, hrm::Storage& storage);

using Run = hrm::EstimatorRun<MixedData, SamplerState, hrm::kMixedFormat>;

// Reads and checks the six input files (warning when the design files do
// not fit together), seeds the generator when the options ask for it and
// sets up the state on --threads threads: everything before the first
// sweep but the files.
void set_up_run(const RunSize& size, Run& run);

}  // namespace mixed
