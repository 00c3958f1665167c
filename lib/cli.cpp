/*
 * Ends a run with a message and status, and answers simple questions about argument words and
 * paths.
 */
#include "cli.hpp"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void fail(const char* program, int status, const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    std::exit(status);
}

int arg_int(const char* s) {
    const long v = std::strtol(s, nullptr, 10);
    // Clamps where long is wider than int: 3000000000 becomes 2147483647 instead of wrapping to a
    // negative number.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

bool arg_is(const char* arg, const char* flag) { return arg != nullptr && std::strcmp(arg, flag) == 0; }

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
