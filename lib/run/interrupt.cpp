/*
 * Installs one handler for SIGINT and SIGTERM that only stores the signal's number in a flag, for
 * callers to poll.
 */
#include "interrupt.hpp"

#include <csignal>

namespace hrm {

namespace {

volatile std::sig_atomic_t caught = 0;

void note_signal(int signal) { caught = signal; }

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

int interrupt_signal() { return caught; }

int interrupt_status(int signal) { return 128 + signal; }

void release_interrupts() {
    // The handlers go first: clearing the flag before that could leave a late signal noted.
    set_handler(SIG_DFL);
    caught = 0;
}

}  // namespace hrm
