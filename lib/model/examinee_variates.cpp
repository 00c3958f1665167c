/*
 * Sizes the arrays for nresp examinees and fills them through one draw_in_turn call, which keeps
 * the draws in examinee order.
 */
#include "examinee_variates.hpp"

#include <cstddef>

#include "random.hpp"

namespace hrm {

void draw_examinee_variates(int nresp, int nlatent, ExamineeVariates& v) {
    const std::size_t n = static_cast<std::size_t>(nresp);
    v.nlatent = nlatent;
    v.u_latent.resize(n * static_cast<std::size_t>(nlatent));
    v.z_theta.resize(n);
    v.u_theta.resize(n);
    draw_in_turn(nresp, nlatent, v.u_latent.data(), v.z_theta.data(), v.u_theta.data());
}

}  // namespace hrm
