#include "location_update.hpp"

#include <cmath>

#include "metropolis.hpp"
#include "pcm.hpp"
#include "random.hpp"

namespace ratermode {

using namespace hrm;

void update_beta_cons(int nresp, Quest& a, Quest& b, const double* theta, const int* resp_a, const int* resp_b) {
    Quest cand_a = a;
    Quest cand_b = b;
    const double z = rnorm();
    const double d = 0.15 * z;
    cand_a.beta = a.beta + d;
    cand_b.beta = b.beta - d;

    // prob_calc gives the very entry pcm would write.
    double l_cur = 0.0;
    double l_new = 0.0;
    for (int e = 0; e < nresp; ++e) {
        if (resp_a[e] == a.ncat)
            continue;
        const double pa = prob_calc(a, theta[e], resp_a[e]);
        const double pb = prob_calc(b, theta[e], resp_b[e]);
        const double pca = prob_calc(cand_a, theta[e], resp_a[e]);
        const double pcb = prob_calc(cand_b, theta[e], resp_b[e]);
        l_cur += std::log(pa) + std::log(pb);
        l_new += std::log(pca) + std::log(pcb);
    }
    const double r = (-(cand_a.beta * cand_a.beta) * 0.5 / 10.0) + l_new - (-(a.beta * a.beta) * 0.5 / 10.0) - l_cur;
    if (metropolis_accept(r)) {
        a.beta = cand_a.beta;
        b.beta = cand_b.beta;
    }
}

}  // namespace ratermode
