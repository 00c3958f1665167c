// The lag chosen from the chains themselves: a fixed multiple of the
// largest integrated autocorrelation time of the grid points' chains.
#pragma once

#include "chains.hpp"

// L = ceil(kLagPerTau * tau_max). The Bartlett weights shrink lag k by
// 1 - k / (L + 1), which leaves the expected estimate about 1 / (2 c) short
// of the true variance of a strongly correlated chain; c = 10 keeps that
// bias near 5% on AR(1) chains with rho 0.5 .. 0.95 (docs/chainvar.md shows
// the table), and a larger c only adds noise (relative sd about
// sqrt(4/3 (L + 1) / N)).
inline constexpr double kLagPerTau = 10.0;

struct AutoLag {
    long lag = 0;
    double tau_max = 0.0;  // largest integrated autocorrelation time of the chains
    int chain = 0;         // the grid point that has it
};

// Estimates every chain's integrated autocorrelation time (Geyer's initial
// monotone sequence, lib/autocorr) from its draws as read, before centring.
// A constant chain counts as time 1.
AutoLag choose_lag(const Chains& chains);
