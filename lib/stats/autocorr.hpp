// Autocovariances of a chain by the fast Fourier transform, and the
// effective sample size and integrated autocorrelation time that follow
// from them by Geyer's initial monotone sequence (the multi-chain form of
// Vehtari, Gelman, Simpson, Carpenter and Buerkner 2021). Shared by
// gradex-summary and chainvar --auto-lag.
#pragma once

#include <memory>
#include <vector>

namespace hrm {

// FFTW plans and buffers for series of one length; reusable across calls
// and owned by one thread. Plans are made once per length.
struct AutocorrWork;
struct AutocorrWorkDeleter {
    void operator()(AutocorrWork* w) const;
};
using AutocorrWorkPtr = std::unique_ptr<AutocorrWork, AutocorrWorkDeleter>;
AutocorrWorkPtr make_autocorr_work();

// The mean of x[0..n-1] with a correcting second pass (as R computes it),
// which takes the first pass's rounding back out.
double corrected_mean(const double* x, long n);

// acov[k], k = 0 .. n-1: the autocovariance at lag k with divisor n,
// sum over t of (x_t - mean)(x_{t+k} - mean) / n. A series whose sample
// variance is 0 gives all zeros.
void autocovariance(const double* x, long n, std::vector<double>& acov, AutocorrWork& work);

// The effective sample size of m chains of n draws each (chains[j] points
// at chain j's n draws): m n / tau with tau from Geyer's initial positive
// and monotone sequences on the averaged autocovariances, the between-chain
// variance added to the within-chain one when m > 1, and tau at least
// 1 / log10(m n). Not a number when n < 3, when a value is not finite, or
// when all values lie within the machine epsilon of each other (constant).
double effective_sample_size(const double* const* chains, int m, long n, AutocorrWork& work);

// The integrated autocorrelation time of one chain, 1 + 2 sum of its
// autocorrelations as Geyer's initial monotone sequence estimates it:
// n / effective_sample_size of the chain alone.
double integrated_autocorrelation_time(const double* x, long n, AutocorrWork& work);

}  // namespace hrm
