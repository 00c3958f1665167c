/*
 * Turns 64-bit engine outputs into the simulator's draws; the other transforms all draw through
 * uniform(), so an added, dropped or reordered call changes what later draws of the same seed
 * return.
 */
#include "random_stream.hpp"

#include <cmath>

double RandomStream::uniform() {
    return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

int RandomStream::below(int n) {
    const int k = static_cast<int>(uniform() * n);
    return k < n ? k : n - 1;
}

double RandomStream::normal() {
    // 1 - u lies in (0, 1], so the logarithm is finite.
    const double u1 = 1.0 - uniform();
    // Separate statements fix which uniform comes first.
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

int RandomStream::discrete(const double* prob, int n) {
    const double u = uniform();
    double sum = 0.0;
    for (int i = 0; i < n - 1; ++i) {
        sum += prob[i];
        if (u < sum)
            return i;
    }
    return n - 1;
}
