// fail() has a file of its own so that the fuzzing harness can link its own
// definition, which returns to the harness instead of ending the process.
#include <cstdio>
#include <cstdlib>

#include "cli.hpp"
#include "printable.hpp"

namespace hrm {

void fail(const char* program, int status, const std::string& message) {
    std::fflush(stdout);
    // A message quotes tokens and file names, which may hold any byte.
    std::fprintf(stderr, "%s: %s\n", program, printable(message).c_str());
    std::exit(status);
}

}  // namespace hrm
