// The sampler's state for the whole run, its work storage, and the
// starting values.
#pragma once

#include <memory>
#include <vector>

#include "command_line.hpp"
#include "input.hpp"
#include "rater.hpp"
#include "examinee_variates.hpp"
#include "records.hpp"
#include "response_loglik.hpp"
#include "scoring_tables.hpp"
#include "worker_pool.hpp"
#include "regression.hpp"

namespace mixed {

struct SamplerState {
    std::vector<hrm::Quest> items;  // rated items 0..nquest-1, then the multiple-choice items
    std::vector<double> theta;  // proficiencies, examinee order
    double pop_mean = 0.0;      // population mean: never drawn, stays 0
    double pop_var = 0.0;       // population variance
    std::vector<double> phi;    // rater shifts, rater order
    std::vector<double> psi;    // rater spreads
    std::vector<hrm::Mat<double>> trans;  // rater kernels, maxncat x maxncat each
    // nresp x nitem: the current ideal ratings of the rated items, then the
    // observed multiple-choice answers; row e is examinee e's responses.
    hrm::Mat<int> latmat;

    // Work storage, made once.
    RaterWork rater_work;
    RegressionDraw regression;

    // The examinee and item phases: the scoring raters of every answer with
    // the normalised kernels of the latent draws, every response's log
    // probability carried between steps, the examinees' variates drawn
    // ahead, and the threads that share the examinees.
    hrm::ScoringTables scoring;
    hrm::ResponseLogLik loglik;
    hrm::ExamineeVariates variates;
    std::shared_ptr<hrm::WorkerPool> pool;
    std::vector<hrm::RatedRows> rated_rows;  // rater r: the examinees it rated on each item
};

// Starting values: population variance 0.444, every phi 0 and psi 1 with
// their kernels, every step and location 0, and one normal draw per
// examinee for theta, the first random draws of the run.
SamplerState initial_state(const RunSize& size, const MixedData& data, hrm::Storage& storage);

}  // namespace mixed
