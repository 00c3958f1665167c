// The random stream a thread draws from. A run draws from the C library's
// drand48. Chains that run side by side in one process cannot share its one
// state, so a chain's thread draws from a stream of its own: the same
// recurrence x <- 0x5DEECE66D x + 0xB mod 2^48 and the same value x / 2^48
// that drand48 returns (exactly), with the normal variate rnorm keeps for
// its next call. A chain's draws are then the very draws of the chain run
// alone.
#pragma once

#include <cstdint>

namespace hrm {

struct ChainStream {
    std::uint64_t x = 0;        // the 48-bit state
    bool normal_cached = false;  // rnorm's second variate of a pair, kept
    double normal_value = 0.0;
};

// The calling thread draws from s until use_stream(nullptr), which returns
// it to drand48 and the process-wide normal cache.
void use_stream(ChainStream* s);
// The stream the calling thread draws from: null for drand48.
ChainStream* current_stream();

// One uniform value in [0, 1): drand48(), or the thread's stream.
double draw_uniform();

}  // namespace hrm
