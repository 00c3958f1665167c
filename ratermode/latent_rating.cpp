#include "latent_rating.hpp"

#include "pcm.hpp"
#include "random.hpp"

namespace ratermode {

using namespace hrm;

int draw_lat_resp(const Quest& item, double theta, int nrater, const int* scores, const Mat<double>* kernels,
                  LatentWork& work) {
    const int ncat = item.ncat;
    double* P = work.prob.data();
    double* W = work.weight.data();
    double* C = work.cum.data();
    pcm(item, theta, P);

    // Row sums over the item's own categories, for the raters who scored.
    for (int k = 0; k < nrater; ++k) {
        if (scores[k] == ncat)
            continue;
        const Mat<double>& T = kernels[k];
        double* RS = work.rowsum.data() + static_cast<std::size_t>(k) * work.prob.size();
        for (int c = 0; c < ncat; ++c) {
            double sum = 0.0;
            for (int x = 0; x < ncat; ++x)
                sum += T.elem[c * T.ncol + x];
            RS[c] = sum;
        }
    }

    // A rater without a score contributes the factor 1.0, which changes no
    // bit, so it is left out.
    double S = 0.0;
    for (int c = 0; c < ncat; ++c) {
        double w = 1.0;
        for (int k = 0; k < nrater; ++k) {
            const int x = scores[k];
            if (x == ncat)
                continue;
            const Mat<double>& T = kernels[k];
            const double* RS = work.rowsum.data() + static_cast<std::size_t>(k) * work.prob.size();
            w *= T.elem[c * T.ncol + x] / RS[c];
        }
        w *= P[c];
        W[c] = w;
        S += w;
    }

    C[ncat - 1] = 1.0;
    C[0] = W[0] / S;
    for (int c = 1; c <= ncat - 2; ++c)
        C[c] = W[c] / S + C[c - 1];
    rdisc(1, 0, ncat, C, &work.drawn);
    return work.drawn;
}

}  // namespace ratermode
