// Every parameter of the rater-mode model, the data arranged for the rater
// and mode moves, the acceptance bookkeeping and the work storage of the
// sweep. Sized once at set-up; the sweeps change it in place.
#pragma once

#include <memory>
#include <vector>

#include "command_line.hpp"
#include "data_file.hpp"
#include "examinee_variates.hpp"
#include "rater_likelihood.hpp"
#include "records.hpp"
#include "response_loglik.hpp"
#include "scoring_tables.hpp"
#include "worker_pool.hpp"

namespace ratermode {

struct SamplerState {
    int nmode = 0;  // number of mode codes including 0: command-line nmode + 1

    // Model parameters.
    std::vector<double> theta;        // proficiency of each examinee
    double pop_mean = 0.0;            // population of the proficiencies
    double pop_var = 0.0;
    std::vector<hrm::Quest> items;    // steps and location of each item
    std::vector<double> phi, psi;     // rater shift and spread
    std::vector<double> mode_shift;   // per mode code 0..nmode
    std::vector<double> mode_spread;
    std::vector<hrm::Mat<double>> trans;  // rater k, mode m at [k * nmode + m]: calc_trans of the current values
    hrm::Mat<int> latmat;                 // nresp x nquest latent ideal ratings (row r = examinee r's lat)

    // Data arranged for the moves.
    std::vector<hrm::Mat<int>> rater_ratings;  // rater k: nresp x nquest scores that rater gave
    std::vector<hrm::Mat<double>> kernel_of;   // item q, rater k at [q * nrater + k]: view of trans[k][mode of (q, k)]

    // Proposal scales.
    std::vector<double> scale_phi, scale_psi, scale_shift, scale_spread;

    // Acceptance bookkeeping: values as last recorded, and how often they changed.
    std::vector<double> last_phi, last_psi, last_shift, last_spread;
    std::vector<int> moves_phi, moves_psi, moves_shift, moves_spread;

    // Work storage.
    std::vector<hrm::Mat<double>> cand_trans;  // candidate kernels of the rater moves, like trans
    std::vector<double> cand_phi, cand_psi;
    hrm::LogKernelTables rater_tables;  // a rater move's log kernel tables, one pair per mode
    hrm::LogKernelTables mode_tables;   // a mode move's, one pair per rater

    // The examinee and item phases: the scoring raters of every answer with
    // the normalised kernels of the latent draws, every response's log
    // probability carried between steps, the examinees' variates drawn
    // ahead, and the threads that share the examinees.
    hrm::ScoringTables scoring;
    hrm::ResponseLogLik loglik;
    hrm::ExamineeVariates variates;
    std::shared_ptr<hrm::WorkerPool> pool;
    std::vector<hrm::RatedRows> rated_rows;  // rater k: the examinees it rated on each item

    hrm::Mat<double>& trans_at(int k, int m) { return trans[k * nmode + m]; }
    const hrm::Mat<double>& trans_at(int k, int m) const { return trans[k * nmode + m]; }
    hrm::Mat<double>& cand_at(int k, int m) { return cand_trans[k * nmode + m]; }
};

// Sets every parameter to its starting value and sizes all storage. The
// starting proficiencies, one normal variate per examinee in order, are the
// first random draws of the run.
SamplerState initial_state(const RunSize& size, const RaterData& data, hrm::Storage& storage);

}  // namespace ratermode
