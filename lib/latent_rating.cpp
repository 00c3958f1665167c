/*
 * Draws an ideal rating given the proficiency and the observed ratings. latent_cumulative weights
 * each category's partial credit probability by the raters' kernel entries and leaves the
 * cumulative distribution in work, from which rdisc then draws. The work buffers must hold at
 * least item.ncat entries.
 */
#include "latent_rating.hpp"

#include "pcm.hpp"
#include "random.hpp"

namespace hrm {

LatentWork make_latent_work(int maxncat) {
    LatentWork w;
    w.weight.assign(static_cast<std::size_t>(maxncat > 0 ? maxncat : 0), 0.0);
    w.cum.assign(w.weight.size(), 0.0);
    return w;
}

void latent_cumulative(const Quest& item, double theta, const Mat<double>* kernels, const int* ratings, int nratings,
                       LatentWork& work) {
    const int n = item.ncat;
    double* w = work.weight.data();
    double* cum = work.cum.data();
    pcm(item, theta, w);  // the probabilities, turned into weights in place below
    double total = 0.0;
    for (int c = 0; c < n; ++c) {
        double wc = 1.0;
        for (int r = 0; r < nratings; ++r) {
            // A rating at or above ncat counts as missing and leaves the weight as it is.
            const int x = ratings[r];
            if (x >= n)
                continue;
            const double* row = kernels[r].elem + static_cast<long>(c) * kernels[r].ncol;
            double s = 0.0;
            for (int j = 0; j < n; ++j)
                s += row[j];
            // Dividing by s normalises the row over the item's n categories only: entries 0.6 and
            // 0.2 with n = 2 give 0.75 for x = 0.
            wc *= row[x] / s;
        }
        wc *= w[c];
        w[c] = wc;
        total += wc;
    }
    if (n > 0)
        cum[0] = w[0] / total;
    for (int c = 1; c < n - 1; ++c)
        cum[c] = w[c] / total + cum[c - 1];
    // Set exactly, because rdisc's search has no bound of its own and a sum rounded below 1 could
    // let it run past the end.
    if (n > 0)
        cum[n - 1] = 1.0;
}

int draw_lat_resp(const Quest& item, double theta, const Mat<double>* kernels, const int* ratings, int nratings,
                  LatentWork& work) {
    latent_cumulative(item, theta, kernels, ratings, nratings, work);
    int drawn = 0;
    rdisc(1, 0, item.ncat, work.cum.data(), &drawn);
    return drawn;
}

}  // namespace hrm
