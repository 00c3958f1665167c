// The location and step moves of one item, on the log probabilities of the
// item's responses carried in a ResponseLogLik: the current side of every
// move is read from there (the accepted side of the step that last changed
// the item or a proficiency), the candidate side is computed examinee by
// examinee in parallel blocks and summed in examinee order, so the bits are
// those of the examinee-at-a-time sums. An accepted move leaves its
// candidate values as the item's current ones.
#pragma once

#include "records.hpp"
#include "response_loglik.hpp"
#include "worker_pool.hpp"

namespace hrm {

// The responses of one item: resp[e * stride], e = 0..nresp-1.
struct ItemColumn {
    const int* resp;
    long stride;
    int item;  // its column in the ResponseLogLik
};

// gradex's paired location move: beta_a + d and beta_b - d, d = scale z,
// normal(0, prior_var) prior on beta_a. Examinees whose response to a is missing
// are left out; the responses to b are then never missing (latent ratings).
// One rnorm, then one uniform. Returns whether it accepted.
bool paired_location_move(int nresp, Quest& a, Quest& b, const double* theta, ItemColumn ra, ItemColumn rb,
                          double scale, double prior_var, ResponseLogLik& ll, WorkerPool& pool);

// The log acceptance ratio of gradex-mc's location move from beta to
// beta_new, given the log-likelihoods at both, under a normal(0, prior_var)
// prior.
double location_log_ratio(double beta, double beta_new, double l_cur, double l_new, double prior_var);

// gradex-mc's location move: beta + scale z, normal(0, prior_var) prior.
bool location_move(int nresp, Quest& item, const double* theta, ItemColumn r, double scale, double prior_var,
                   ResponseLogLik& ll, WorkerPool& pool);

// The step moves of update_gamma (steps 0..ncat-3 in turn, the last step
// absorbing each; normal walk of standard deviation scale, normal(0,
// prior_var) prior on the moved step). Returns the number of accepted moves.
int step_moves(int nresp, Quest& item, const double* theta, ItemColumn r, double scale, double prior_var,
               ResponseLogLik& ll, WorkerPool& pool);

}  // namespace hrm
