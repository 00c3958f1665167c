/*
 * Makes fresh likelihood storage and a default worker pool for each call, so no scratch is carried
 * from one paired move to the next.
 */
#include "location.hpp"

#include "item_moves.hpp"
#include "tuning.hpp"

namespace ratermode {

using namespace hrm;

bool update_beta_cons(int nresp, Quest& a, Quest& b, const double* theta, const int* resp_a, const int* resp_b,
                      double scale) {
    ResponseLogLik ll = make_response_loglik(nresp, 2);
    WorkerPool serial;
    return paired_location_move(nresp, a, b, theta, {resp_a, 1, 0}, {resp_b, 1, 1}, scale, kTuning.location.prior_var,
                                ll, serial);
}

}  // namespace ratermode
