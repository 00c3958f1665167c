// Random variates over the C library's drand48. Each variate consumes a
// fixed number of drand48 values (stated below), so the order of requests
// fixes the whole stream of a run. Nothing here seeds the generator.
#pragma once

namespace hrm {

// a + u*(b - a); one value.
double runif(double a, double b);

// Index in 0..n-1 with probability proportional to w[i] (non-negative);
// the first index whose running sum reaches u*sum. One value.
int rdisc(const double* w, int n);

// Standard normal by the polar method. A fresh call consumes two values per
// attempt and keeps the second variate of the pair for the next call, which
// then consumes nothing. The cache is process-wide.
double rnorm();

// For e = 0..n-1 in turn: nuniform uniforms into u (advancing), then rnorm()
// into z[e], then one uniform into a[e]: the values and the generator's end
// state of that many drand48 and rnorm calls, without a call per value.
void draw_in_turn(int n, int nuniform, double* u, double* z, double* a);

// Gamma variate with shape a > 0 and scale 1: one value when a == 1,
// otherwise two per attempt of the rejection loop.
double rgamma(double a);

// Category from cumulative probabilities: out[0] = start + the smallest k
// with u <= cum[k]. One value when count >= 1; nothing drawn or written
// otherwise. ncat is accepted and not used.
void rdisc(int count, int start, int ncat, const double* cum, int* out);

// Empties the normal cache, as at program start (for tests).
void rnorm_reset_cache();

}  // namespace hrm
