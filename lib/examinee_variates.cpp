/*
 * Draws the random numbers of all examinees ahead of their use, examinee by examinee: nlatent
 * uniforms, one normal, one uniform. Another loop order would hand the same stream to different
 * examinees.
 */
#include "examinee_variates.hpp"

#include <cstddef>
#include <cstdlib>

#include "random.hpp"

namespace hrm {

void draw_examinee_variates(int nresp, int nlatent, ExamineeVariates& v) {
    const std::size_t n = static_cast<std::size_t>(nresp);
    v.nlatent = nlatent;
    v.u_latent.resize(n * static_cast<std::size_t>(nlatent));
    v.z_theta.resize(n);
    v.u_theta.resize(n);
    double* u = v.u_latent.data();
    for (std::size_t e = 0; e < n; ++e) {
        for (int q = 0; q < nlatent; ++q)
            *u++ = drand48();
        v.z_theta[e] = rnorm();
        v.u_theta[e] = drand48();
    }
}

}  // namespace hrm
