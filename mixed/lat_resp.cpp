/*
 * Turns the partial credit probabilities and the raters' ratings of one answer into a distribution
 * over ideal ratings, then samples from it. lat_resp_cumulative keeps weights in the first half of
 * the caller's work array and running sums in the second, which update_lat_resp passes to rdisc.
 */
#include "lat_resp.hpp"

#include "pcm.hpp"
#include "random.hpp"

namespace mixed {

using namespace hrm;

void lat_resp_cumulative(Quest item, double theta, const Mat<double>* trans, const int* ratings, int nratings,
                         double* work) {
    const int n = item.ncat;
    double* w = work;
    double* cum = work + n;
    pcm(item, theta, w);  // the probabilities, turned into weights in place below
    double total = 0.0;
    for (int k = 0; k < n; ++k) {
        double wk = 1.0;
        for (int r = 0; r < nratings; ++r) {
            const int x = ratings[r];
            if (x >= n)
                continue;  // a missing rating multiplies by 1
            const double* row = trans[r].elem + static_cast<long>(k) * trans[r].ncol;
            double s = 0.0;
            for (int j = 0; j < n; ++j)
                s += row[j];
            // Dividing by s cancels any scale of the row, so kernels from calc_trans and
            // alt_calc_trans both fit.
            wk *= row[x] / s;
        }
        wk *= w[k];
        w[k] = wk;
        total += wk;
    }
    if (n > 0)
        cum[0] = w[0] / total;
    for (int m = 1; m < n - 1; ++m)
        cum[m] = w[m] / total + cum[m - 1];
    // Set outright so that rounding cannot leave the last sum below 1. Weights 0.1, 0.3, 0.1 give
    // 0.2, 0.8, 1.
    if (n > 0)
        cum[n - 1] = 1.0;
}

void update_lat_resp(Quest item, double theta, const Mat<double>* trans, const int* ratings, int nratings,
                     int& result, double* work) {
    lat_resp_cumulative(item, theta, trans, ratings, nratings, work);
    rdisc(1, 0, item.ncat, work + item.ncat, &result);
}

}  // namespace mixed
