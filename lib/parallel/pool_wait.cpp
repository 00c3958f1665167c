#include "pool_wait.hpp"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace hrm {

namespace {

// The futex word is the atomic's own storage, which holds exactly its value.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

std::uint32_t* address_of(std::atomic<std::uint32_t>& word) { return reinterpret_cast<std::uint32_t*>(&word); }

}  // namespace

void sleep_on_word(std::atomic<std::uint32_t>& word, std::uint32_t value) {
    // EAGAIN (the word changed), EINTR (a signal) and a wake all return; the
    // caller's loop decides.
    ::syscall(SYS_futex, address_of(word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void wake_word(std::atomic<std::uint32_t>& word) {
    ::syscall(SYS_futex, address_of(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void wake_one_on_word(std::atomic<std::uint32_t>& word) {
    ::syscall(SYS_futex, address_of(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace hrm
