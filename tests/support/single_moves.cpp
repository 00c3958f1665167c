/*
 * Wraps the shared proficiency and step moves for a single examinee or item, building on each call
 * the scratch they need.
 */
#include "single_moves.hpp"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "examinee_phase.hpp"
#include "item_moves.hpp"
#include "pcm.hpp"
#include "random.hpp"
#include "response_loglik.hpp"
#include "worker_pool.hpp"

namespace hrm {

void update_theta(int nitem, const Quest* items, double& theta, double mean, double var, const int* resp,
                  const StepTuning& t) {
    // The normal is drawn before the uniform; swapping them would change the results for a given
    // seed.
    const double z = rnorm();
    std::vector<double> l_cur(static_cast<std::size_t>(nitem), 0.0);
    std::vector<double> l_new(l_cur.size(), 0.0);
    // Missing is a response equal to ncat here, and its l_cur entry stays at the initial 0.
    for (int i = 0; i < nitem; ++i)
        if (resp[i] != items[i].ncat)
            l_cur[i] = std::log(prob_calc(items[i], theta, resp[i]));
    const double u = drand48();
    proficiency_move(nitem, items, theta, mean, var, resp, t.theta_scale, z, u, l_cur.data(), l_new.data());
}

void update_gamma(int nresp, Quest& q, const double* theta, const int* resp, const StepTuning& t) {
    ResponseLogLik ll = make_response_loglik(nresp, 1);
    WorkerPool serial;
    step_moves(nresp, q, theta, {resp, 1, 0}, t.step_scale, t.step_prior_var, ll, serial);
}

}  // namespace hrm
