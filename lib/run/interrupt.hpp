// Stopping a run cleanly on Ctrl-C or kill: the handler only notes the
// signal; the sweep loop looks between sweeps, so every draw file ends on
// the same sweep, and the program exits with 128 + the signal's number.
#pragma once

namespace hrm {

// Catches SIGINT and SIGTERM (system calls in progress are restarted).
void catch_interrupts();
// The signal caught since catch_interrupts (SIGINT or SIGTERM), 0 for none.
int interrupt_signal();
// 130 for SIGINT, 143 for SIGTERM.
int interrupt_status(int signal);
// Default handling again and no signal noted (tests).
void release_interrupts();

}  // namespace hrm
