// Monte Carlo standard errors of the sd and of a quantile, as R's posterior
// package (1.4) computes them in mcse_sd and mcse_quantile.
#pragma once

#include <vector>

namespace summary {

struct MeasureWork;

// mcse_sd: the first-order (delta method) error of the sd from the
// variance of the variance estimate (Kenney and Keeping 1951), with the
// ESS of the split chains of the squared centred draws. draws: nchain
// chains of ndraw finite draws, chain after chain.
double mcse_sd(const double* draws, int nchain, long ndraw, MeasureWork& work);

// mcse_quantile at prob: half the distance between the draws at the 16% and
// 84% points of the Beta(ess p + 1, ess (1 - p) + 1) interval of the
// quantile's probability, ess the quantile's own (quantile_ess). sorted: all
// draws in ascending order. NA when ess is NA.
double mcse_quantile(const std::vector<double>& sorted, double prob, double ess);

}  // namespace summary
