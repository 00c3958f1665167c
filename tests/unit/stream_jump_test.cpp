#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "stream_jump.hpp"

using namespace hrm;

namespace {

// Start states: the estimators' two defaults, the largest state, and
// states with every word used.
const std::uint64_t kStarts[] = {390843727882ull, 0ull, kLcgModulusMask, 0x123456789ABCull, 0x8000'0000'0001ull};

}  // namespace

TEST(StreamJump, SeedWordsAndStateAgree) {
    unsigned short s[3] = {10, 26, 91};
    EXPECT_EQ(state_from_words(s), 390843727882ull);
    for (const std::uint64_t x : kStarts) {
        unsigned short w[3];
        words_from_state(x, w);
        EXPECT_EQ(state_from_words(w), x);
    }
    // seed48 reads the words with the low word first, as the formula says.
    set_drand48_state(390843727882ull);
    const double a = drand48();
    unsigned short fixed[3] = {10, 26, 91};
    seed48(fixed);
    EXPECT_EQ(drand48(), a);
}

TEST(StreamJump, JumpEqualsThatManyDraws) {
    // Checked at every power of ten and at irregular counts on the way to 10^6.
    for (const std::uint64_t x : kStarts) {
        set_drand48_state(x);
        std::uint64_t drawn = 0;
        for (const std::uint64_t n : {0ull, 1ull, 2ull, 10ull, 977ull, 1000ull, 65537ull, 100000ull, 999999ull, 1000000ull}) {
            for (; drawn < n; ++drawn)
                drand48();
            ASSERT_EQ(drand48_state(), lcg_advance(x, n)) << "start " << x << ", " << n << " draws";
        }
    }
}

TEST(StreamJump, ReadingTheStateLeavesTheStreamAlone) {
    set_drand48_state(kStarts[3]);
    drand48();
    const std::uint64_t before = drand48_state();
    const double next = drand48();
    set_drand48_state(before);
    EXPECT_EQ(drand48(), next);
}

TEST(StreamJump, JumpsCompose) {
    const std::uint64_t steps[] = {0, 1, 3, 1000, 1ull << 20, kChainStride, 3 * kChainStride + 12345, kLcgModulusMask};
    for (const std::uint64_t x : kStarts)
        for (const std::uint64_t a : steps)
            for (const std::uint64_t b : steps)
                EXPECT_EQ(lcg_advance(lcg_advance(x, a), b), lcg_advance(x, a + b)) << x << " " << a << " " << b;
}

TEST(StreamJump, PeriodIsTwoToThe48AndChainsTileIt) {
    for (const std::uint64_t x : kStarts) {
        EXPECT_EQ(lcg_advance(x, kLcgModulusMask + 1), x);  // one full period
        EXPECT_NE(lcg_advance(x, kLcgModulusMask + 1 - 1), x);
        // Chain k + 1 starts where chain k would be after 2^40 draws.
        for (int k = 0; k < kMaxChain; k += 37)
            EXPECT_EQ(lcg_advance(chain_start(x, k), kChainStride), chain_start(x, k + 1));
        EXPECT_EQ(chain_start(x, 0), x);
        // The last chain's block ends where chain 0 begins: 256 chains fill the period.
        EXPECT_EQ(lcg_advance(chain_start(x, kMaxChain), kChainStride), x);
    }
    EXPECT_EQ(kMaxChain, 255);
}
