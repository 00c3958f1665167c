// The posterior measures of one parameter over its chains, as defined by
// Vehtari, Gelman, Simpson, Carpenter and Buerkner (2021) and computed by
// R's posterior package (1.4) in summarise_draws with the default summary
// and convergence measures, mcse_mean, mcse_sd and mcse_quantile. Not a number (NA) where the
// package gives NA.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "autocorr.hpp"

namespace summary {

struct Measures {
    double mean = 0.0;
    double median = 0.0;
    double sd = 0.0;   // divisor n - 1
    double mad = 0.0;  // 1.4826 times the median absolute deviation from the median
    double q_lo = 0.0;  // quantiles of R's type 7 at the two chosen probabilities
    double q_hi = 0.0;
    double rhat = 0.0;      // the larger of the rank-normalised split R-hat of the draws and of the folded draws
    double ess_bulk = 0.0;  // effective sample size of the rank-normalised split chains
    double ess_tail = 0.0;  // the smaller of the effective sample sizes of the 5% and 95% quantiles
    double mcse_mean = 0.0;  // sd over the square root of the effective sample size of the split chains
    double mcse_sd = 0.0;      // mcse.hpp
    double mcse_median = 0.0;  // mcse_quantile at 0.5
    double mcse_q_lo = 0.0;    // mcse_quantile at the two chosen probabilities
    double mcse_q_hi = 0.0;
};

struct Probabilities {
    double lo = 0.05;
    double hi = 0.95;
};

// Scratch storage of one thread, reused from parameter to parameter.
struct MeasureWork {
    hrm::AutocorrWorkPtr autocorr = hrm::make_autocorr_work();
    std::vector<double> sorted;
    std::vector<double> fold;
    std::vector<double> z;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> spare;
    std::vector<double> indicator;
    std::vector<long> split_place;
    std::vector<double> z_table;  // normal quantiles of the whole ranks
    std::vector<double> moment;   // mcse_sd's fourth powers
};

// draws: nchain chains of ndraw draws each, chain after chain.
Measures measure(const double* draws, int nchain, long ndraw, Probabilities probs, MeasureWork& work);

// The steps, for the tests and for other reports.

// The effective sample size of the split chains of draws as they are
// (posterior's ess_mean); NA as effective_sample_size gives it.
double split_ess(const double* draws, int nchain, long ndraw, MeasureWork& work);
// The effective sample size of the indicator of draws at or below their
// quantile at prob (posterior's ess_quantile); sorted holds all draws in
// ascending order. NA when the draws or the indicator are constant.
double quantile_ess(const double* draws, const std::vector<double>& sorted, int nchain, long ndraw, double prob,
                    MeasureWork& work);

// R's quantile of type 7 on sorted values.
double quantile7(const std::vector<double>& sorted, double p);
// The median as R computes it (the mean of the two middle values of an even count).
double median_sorted(const std::vector<double>& sorted);
}  // namespace summary
