// fail() has a file of its own so that the fuzzing harness can link its own
// definition, which returns to the harness instead of ending the process.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "cli.hpp"
#include "printable.hpp"

namespace hrm {

namespace {
std::atomic_flag failing = ATOMIC_FLAG_INIT;
}  // namespace

void fail(const char* program, int status, const std::string& message) {
    // The chains of a fit run on threads of their own: the first to fail
    // ends the process, with its one message; any other waits for that.
    if (failing.test_and_set())
        for (;;)
            ::pause();
    std::fflush(stdout);
    // A message quotes tokens and file names, which may hold any byte.
    std::fprintf(stderr, "%s: %s\n", program, printable(message).c_str());
    std::exit(status);
}

}  // namespace hrm
