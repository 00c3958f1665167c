// The examinee phase of one sweep as every estimator runs it, and the work
// storage it keeps from sweep to sweep.
#pragma once

#include <memory>

#include "examinee_phase.hpp"
#include "examinee_variates.hpp"
#include "rating_cells.hpp"
#include "records.hpp"
#include "response_loglik.hpp"
#include "scoring_tables.hpp"
#include "worker_pool.hpp"

namespace hrm {

struct ExamineeWork {
    ScoringTables scoring;             // the scoring raters of every answer; the latent draws' kernels
    ResponseLogLik loglik;             // every response's log probability, carried between steps
    ExamineeVariates variates;         // the examinees' variates, drawn ahead in stream order
    std::shared_ptr<WorkerPool> pool;  // the threads that share the examinees
    RatingCells cells;                 // the rater moves' view of the ideal ratings this phase drew
};

// Starts the work of nresp examinees with nitem responses each on one
// thread; the scoring tables are the estimator's to fill.
ExamineeWork make_examinee_work(int nresp, int nitem, ScoringTables scoring);

// The latent ideal ratings of items 0..m.nlatent-1 and then the proficiency,
// examinee by examinee, with the kernels as they are now: tables normalised,
// variates drawn, phase run (the examinees share no state, so blocks of
// them run on the pool's threads with the bits of one at a time).
void examinee_sweep(const ExamineeModel& m, const Mat<double>* kernels, double* theta, int* resp, ExamineeWork& w);

}  // namespace hrm
