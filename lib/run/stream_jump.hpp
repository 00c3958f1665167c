// Independent streams of drand48 for parallel chains. drand48 is the 48-bit
// linear congruential recurrence x <- a*x + c mod 2^48 (a = 0x5DEECE66D,
// c = 0xB); its period is 2^48. Advancing the state by n draws is the n-th
// power of that affine map, found by repeated squaring in O(log n)
// multiplications, so a chain can start 2^40 draws ahead without drawing.
#pragma once

#include <cstdint>

namespace hrm {

inline constexpr std::uint64_t kLcgMultiplier = 0x5DEECE66Dull;
inline constexpr std::uint64_t kLcgIncrement = 0xBull;
inline constexpr std::uint64_t kLcgModulusMask = (std::uint64_t{1} << 48) - 1;

// Draws between the starts of consecutive chains of one seed. The period
// 2^48 holds 256 such blocks, so chains 0..255 never share a draw while each
// run takes fewer than 2^40 draws; chain 256 would start where chain 0 does.
inline constexpr std::uint64_t kChainStride = std::uint64_t{1} << 40;
inline constexpr int kMaxChain = static_cast<int>((kLcgModulusMask + 1) / kChainStride) - 1;

// The map x -> mul*x + add (mod 2^48).
struct LcgMap {
    std::uint64_t mul = 1;
    std::uint64_t add = 0;
};

// The recurrence applied n times, as one affine map.
LcgMap lcg_power(std::uint64_t n);
// The state after n draws from state x.
std::uint64_t lcg_advance(std::uint64_t x, std::uint64_t n);
// The start state of chain k of a seed: the seed advanced by k * 2^40 draws.
std::uint64_t chain_start(std::uint64_t seed, int chain);

// seed48's three 16-bit words (low word first) and the 48-bit integer
// x = s[2]*2^32 + s[1]*2^16 + s[0].
std::uint64_t state_from_words(const unsigned short s[3]);
void words_from_state(std::uint64_t x, unsigned short s[3]);

// Sets drand48's state to x (through seed48, which also restores the
// standard multiplier and increment).
void set_drand48_state(std::uint64_t x);
// drand48's present state, read through seed48 and put back unchanged.
std::uint64_t drand48_state();

}  // namespace hrm
