// The Metropolis-Hastings moves of one rater's shift phi and spread psi.
#pragma once

#include "rater_likelihood.hpp"
#include "records.hpp"

namespace mixed {

// Work storage of update_rater, made once for the run and reused by every
// call: the proposal's kernel and the log kernel tables.
struct RaterWork {
    hrm::Mat<double> scratch;     // k x k: the proposal's kernel
    hrm::LogKernelTables tables;  // one kernel pair
};

// Work storage for the rated items (their kernel size k is the largest
// category count), allocated through storage. update_rater must be called
// with the same items.
RaterWork make_rater_work(hrm::Storage& storage, const hrm::Quest* items, int nquest);

// What a rater's moves read: its ratings (nresp x nquest) of the rated
// items beside the examinees' current ideal ratings (latmat). With rows,
// only the examinees it lists as rated are visited (the same terms in the
// same order); with cells as well, the rater's table cells
// (rating_cells.hpp) are read in place of the scores and ideal ratings (the
// same terms again).
struct RaterScores {
    const hrm::Quest* items;
    int nresp;
    int nquest;
    hrm::Mat<int> ratings;
    hrm::Mat<int> latmat;
    const hrm::RatedRows* rows = nullptr;
    const int* cells = nullptr;
};

// What a rater's moves change: its shift, its spread and its kernel.
struct RaterPieces {
    double& phi;
    double& psi;
    hrm::Mat<double>& trans;
};

// Log-likelihood of the rater's ratings under kernel `proposed` minus that
// under `current`: over items j (outer) and examinees i (inner), skipping
// ratings of ncat or more, the log of the rating's kernel weight in row
// latmat(i, j), normalised over the item's columns.
double rater_loglik_diff(const RaterScores& scores, const hrm::Mat<double>& proposed, const hrm::Mat<double>& current,
                         RaterWork& work);

// Whether each of a rater's two moves was accepted.
struct RaterAccepts {
    bool phi;
    bool psi;
};

// One normal random-walk move of phi (standard deviation s_phi), then one
// log-normal random-walk move of psi (log scale standard deviation s_psi),
// with normal(0, kTuning.raters.prior_var) priors on phi and log psi, each
// judged on the rater's scores. After every accepted move trans is
// calc_trans of the current values. Draws: rnorm, uniform, rnorm, uniform.
RaterAccepts update_rater(RaterPieces rater, const RaterScores& scores, double s_phi, double s_psi, RaterWork& work);

}  // namespace mixed
