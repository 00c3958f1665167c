/*
 * Turns command-line words into integers and stops the program with one message when a value
 * cannot be used. The checks build their text and hand it to fail(), which does not return, so the
 * code after a check may rely on the value. arg_int refuses nothing: it clamps instead.
 */
#include "cli.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hrm {

int arg_int(const char* s) {
    const long v = std::strtol(s, nullptr, 10);
    // strtol stops at the ends of long, so a longer run of digits still arrives here with its
    // sign: 99999999999 gives 2147483647.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

void require_at_least(const char* program, const std::string& what, long value, long least, const char* why) {
    if (value < least)
        fail(program, kExitBadArgument,
             what + ": " + std::to_string(value) + " is below " + std::to_string(least) +
                 (why != nullptr ? std::string(" (") + why + ")" : std::string()));
}

std::int64_t option_whole(const char* program, const char* name, const char* value_name, const char* text,
                          std::int64_t least, std::int64_t most) {
    const std::string what = std::string(name) + " " + value_name + ": ";
    // Checked by hand because strtoll would also take leading blanks, a plus and trailing text. A
    // lone minus leaves no digits and is refused.
    const char* digits = text[0] == '-' ? text + 1 : text;
    bool whole = *digits != '\0';
    for (const char* q = digits; whole && *q != '\0'; ++q)
        whole = *q >= '0' && *q <= '9';
    if (!whole)
        fail(program, kExitBadArgument, what + "\"" + text + "\" is not a whole number");
    // strtoll leaves errno alone on success, so an older ERANGE would otherwise refuse a good
    // value.
    errno = 0;
    const long long v = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE || v < least || v > most)
        fail(program, kExitBadArgument,
             what + text + " is out of range (" + std::to_string(least) + " to " + std::to_string(most) + ")");
    return v;
}

void refuse_unknown_option(const char* program, const std::string& word) {
    fail(program, kExitBadArgument, "unknown option " + word + " (" + program + " --help lists the options)");
}

void require_indexable(const char* program, std::initializer_list<TableSize> tables) {
    for (const TableSize& t : tables)
        if (t.count > static_cast<double>(INT_MAX))
            fail(program, kExitBadArgument, std::string("the run is too large: ") + t.what + " exceed 2147483647");
}

bool arg_is(const char* arg, const char* flag) { return arg != nullptr && std::strcmp(arg, flag) == 0; }

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace hrm
