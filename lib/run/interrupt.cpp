#include "interrupt.hpp"

#include <atomic>
#include <csignal>

namespace hrm {

namespace {

// Read by every chain of a fit, on threads of their own: an atomic, which
// lock-free is safe to store from a signal handler.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

void note_signal(int signal) { caught.store(signal, std::memory_order_relaxed); }

void set_handler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void catch_interrupts() { set_handler(note_signal); }

int interrupt_signal() { return caught.load(std::memory_order_relaxed); }

int interrupt_status(int signal) { return 128 + signal; }

void release_interrupts() {
    set_handler(SIG_DFL);
    caught.store(0, std::memory_order_relaxed);
}

}  // namespace hrm
