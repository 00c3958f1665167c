// Every examinee's posterior mean and standard deviation of proficiency,
// accumulated sweep by sweep after a burn-in (Welford's running mean and
// sum of squared deviations: numerically stable, no draws kept).
#pragma once

#include <string>
#include <vector>

#include "text_io.hpp"

namespace hrm {

struct ScoreSums {
    int burnin = 0;            // sweeps 0..burnin-1 are not counted
    long n = 0;                // sweeps counted
    std::vector<double> mean;  // running mean of each examinee
    std::vector<double> m2;    // running sum of squared deviations from the mean
};

ScoreSums start_scores(int nexaminee, int burnin);
// Counts the proficiencies theta[0..nexaminee-1] drawn in sweep (from 0)
// when the sweep is past the burn-in.
void add_sweep(ScoreSums& sums, int sweep, const double* theta);

// Posterior sd with divisor n - 1; NaN when fewer than two sweeps count.
double score_sd(const ScoreSums& sums, int examinee);

// Writes "examinee eap psd sweeps", then one line per examinee: index from
// 0, mean, sd ("nan" below two sweeps), n; reals with 10 significant digits.
void write_scores(OutFile& out, const ScoreSums& sums);

// The name of the file in the output folder.
inline constexpr const char* kScoresFile = "scores.out";

}  // namespace hrm
