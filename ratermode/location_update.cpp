/*
 * Runs a paired location move on two items at a fixed scale of 0.15, without reporting whether it
 * was accepted.
 */
#include "location_update.hpp"

#include "item_moves.hpp"

namespace ratermode {

using namespace hrm;

void update_beta_cons(int nresp, Quest& a, Quest& b, const double* theta, const int* resp_a, const int* resp_b) {
    ResponseLogLik ll = make_response_loglik(nresp, 2);
    WorkerPool serial;
    paired_location_move(nresp, a, b, theta, {resp_a, 1, 0}, {resp_b, 1, 1}, 0.15, ll, serial);
}

}  // namespace ratermode
