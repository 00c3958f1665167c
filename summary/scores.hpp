// Per-examinee proficiency summaries that the estimators accumulate during
// a run (scores.out: examinee, eap, psd, sweeps), pooled over chains.
#pragma once

#include <string>
#include <vector>

#include "draws.hpp"

namespace summary {

struct ChainScores {
    std::vector<long> examinee;
    std::vector<double> eap;  // posterior mean of theta
    std::vector<double> psd;  // posterior standard deviation (divisor n - 1), NaN with one sweep
    std::vector<long> sweeps;
    bool counted = false;  // the run counted sweeps: not stopped before its --scores burn-in
};

struct PooledScore {
    long examinee = 0;
    double eap = 0.0;
    double psd = 0.0;
    long sweeps = 0;
    double rhat = 0.0;  // classic between/within R-hat from the chain means and variances (two or more chains)
};

struct ScoreTable {
    int nchain = 0;
    std::vector<PooledScore> rows;
    double reliability = 0.0;  // var(eap) / (var(eap) + mean(psd^2)), var with divisor n - 1
};

// Reads DIR/scores.out of every chain, on up to `threads` threads; all must
// list the same examinees. A chain that counted no sweep (every line
// "examinee 0 nan 0") is read with a warning.
ReadResult read_scores(const std::vector<std::string>& dirs, std::vector<ChainScores>& chains, int threads = 1);

// True when a chain counted sweeps, so that there are scores to pool.
bool any_counted(const std::vector<ChainScores>& chains);

// Pools the chains that counted sweeps: eap the sweep-weighted mean, psd
// from the pooled within and between sums of squares (NaN and 0 sweeps
// where no chain counted any).
ScoreTable pool_scores(const std::vector<ChainScores>& chains);

}  // namespace summary
