/*
 * Keeps a running mean and a sum of squared deviations for each examinee, so no sweep's values
 * need storing. start_scores sizes both, add_sweep reads as many theta values as there are means,
 * and write_scores turns the sums into a table at the end.
 */
#include "scores.hpp"

#include <cmath>
#include <limits>

namespace hrm {

ScoreSums start_scores(int nexaminee, int burnin) {
    ScoreSums sums;
    sums.burnin = burnin;
    sums.mean.assign(static_cast<std::size_t>(nexaminee), 0.0);
    sums.m2.assign(static_cast<std::size_t>(nexaminee), 0.0);
    return sums;
}

void add_sweep(ScoreSums& sums, int sweep, const double* theta) {
    if (sweep < sums.burnin)
        return;
    ++sums.n;
    const double n = static_cast<double>(sums.n);
    for (std::size_t i = 0; i < sums.mean.size(); ++i) {
        const double delta = theta[i] - sums.mean[i];
        sums.mean[i] += delta / n;
        // Multiplies the deviation from the old mean by that from the new one. Values 2 then 4:
        // delta 2, mean 3, m2 = 2 * 1 = 2, so the sd is sqrt(2 / 1).
        sums.m2[i] += delta * (theta[i] - sums.mean[i]);
    }
}

double score_sd(const ScoreSums& sums, int examinee) {
    // The divisor n - 1 would be 0 after one sweep.
    if (sums.n < 2)
        return std::numeric_limits<double>::quiet_NaN();
    return std::sqrt(sums.m2[static_cast<std::size_t>(examinee)] / static_cast<double>(sums.n - 1));
}

void write_scores(OutFile& out, const ScoreSums& sums) {
    // One flush at the end (close_out), not one a line: the file can be long.
    put(out, "examinee eap psd sweeps\n");
    const int n = static_cast<int>(sums.mean.size());
    for (int i = 0; i < n; ++i) {
        put(out, i);
        put(out, " ");
        put(out, sums.mean[static_cast<std::size_t>(i)], 10);
        put(out, " ");
        if (sums.n < 2)
            put(out, "nan");
        else
            put(out, score_sd(sums, i), 10);
        put(out, " ");
        put(out, sums.n);
        put(out, "\n");
    }
}

}  // namespace hrm
