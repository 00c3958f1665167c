#include "stream_jump.hpp"

#include <cstdlib>

namespace hrm {

namespace {

// g after f: x -> g.mul*(f.mul*x + f.add) + g.add. Products wrap modulo
// 2^64, which 2^48 divides, so masking afterwards gives the residue mod 2^48.
LcgMap compose(LcgMap g, LcgMap f) {
    return {(g.mul * f.mul) & kLcgModulusMask, (g.mul * f.add + g.add) & kLcgModulusMask};
}

}  // namespace

LcgMap lcg_power(std::uint64_t n) {
    LcgMap result;                              // identity
    LcgMap square{kLcgMultiplier, kLcgIncrement};  // the map applied 2^bit times
    for (; n != 0; n >>= 1) {
        if (n & 1)
            result = compose(square, result);
        square = compose(square, square);
    }
    return result;
}

std::uint64_t lcg_advance(std::uint64_t x, std::uint64_t n) {
    const LcgMap m = lcg_power(n);
    return (m.mul * (x & kLcgModulusMask) + m.add) & kLcgModulusMask;
}

std::uint64_t chain_start(std::uint64_t seed, int chain) {
    return lcg_advance(seed, static_cast<std::uint64_t>(chain) * kChainStride);
}

std::uint64_t state_from_words(const unsigned short s[3]) {
    return (std::uint64_t{s[2]} << 32) | (std::uint64_t{s[1]} << 16) | std::uint64_t{s[0]};
}

void words_from_state(std::uint64_t x, unsigned short s[3]) {
    s[0] = static_cast<unsigned short>(x & 0xFFFF);
    s[1] = static_cast<unsigned short>((x >> 16) & 0xFFFF);
    s[2] = static_cast<unsigned short>((x >> 32) & 0xFFFF);
}

void set_drand48_state(std::uint64_t x) {
    unsigned short s[3];
    words_from_state(x, s);
    seed48(s);
}

std::uint64_t drand48_state() {
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short* old = seed48(probe);  // the state before this call
    unsigned short keep[3] = {old[0], old[1], old[2]};
    seed48(keep);
    return state_from_words(keep);
}

}  // namespace hrm
