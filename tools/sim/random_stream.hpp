// The simulator's random stream: a 64-bit Mersenne twister seeded with the
// user's seed, with the transforms written out here so that the same seed
// gives the same draws with every standard library.
#pragma once

#include <cstdint>
#include <random>

struct RandomStream {
    std::mt19937_64 engine;

    explicit RandomStream(std::uint64_t seed) : engine(seed) {}

    // Uniform on [0, 1): the top 53 bits of one engine output.
    double uniform();
    // Uniform integer in 0..n-1 (n >= 1).
    int below(int n);
    // Standard normal by the Box-Muller transform; two uniforms per call.
    double normal();
    // normal(mean, sd * sd).
    double normal(double mean, double sd) { return mean + sd * normal(); }
    // Index in 0..n-1 with probability prob[i] (summing to 1 up to
    // rounding); the last index takes whatever rounding leaves over.
    int discrete(const double* prob, int n);
};
