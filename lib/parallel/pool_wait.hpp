// How the worker pool's threads wait: a short spin (a round of the sweep is
// tens of microseconds, and a thread that is already awake starts on it at
// once), then a sleep in the kernel on a 32-bit word (Linux futex) until
// another thread changes the word and wakes it. A sleeping thread takes no
// processor time, so idle workers, or more threads than free cores, cost
// nothing while they wait.
#pragma once

#include <atomic>
#include <cstdint>

namespace hrm {

// Spins for at most about kSpinMicros microseconds until ready() holds; true
// when it did.
inline constexpr int kSpinMicros = 20;
template <typename Ready>
bool spin_until(const Ready& ready);

// Sleeps while word holds value, until a wake_word on it (a word that differs
// from value at the call returns at once; the caller looks again either way).
void sleep_on_word(std::atomic<std::uint32_t>& word, std::uint32_t value);
// Wakes every thread asleep on word.
void wake_word(std::atomic<std::uint32_t>& word);
// Wakes one thread asleep on word, if any.
void wake_one_on_word(std::atomic<std::uint32_t>& word);

// One pause of a spin loop.
inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace hrm

#include <chrono>

namespace hrm {

template <typename Ready>
bool spin_until(const Ready& ready) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (int i = 0; i < 32; ++i) {
            if (ready())
                return true;
            spin_pause();
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::microseconds(kSpinMicros))
            return ready();
    }
}

}  // namespace hrm
