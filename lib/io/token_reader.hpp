// Reading an input file's numbers one by one, with the one wording every
// program uses when a number cannot be read:
//   "<path>: cannot open: <system error>"                       (status 3)
//   "<path>: read error: <system error>"                        (status 3)
//   "<path>: ended after <n> of <total> <kind> (<where>)"       (status 4)
//   "<path>: <where>: "<token>" is not <an integer | a number>"  (status 4)
// where <where> names the value that was wanted ("examinee 3, item 1").
#pragma once

#include <string>

#include "text_io.hpp"

namespace hrm {

// What went wrong with a token: the status and the message line.
struct TokenFailure {
    int status;
    std::string message;
};

// The failure for a token read as `t` (not Token::ok). kind is the plural
// of what the file holds ("integers", "numbers"), expected its singular
// with its article ("an integer", "a number"); total is how many the file
// must hold (0: unknown, then the count read so far stands alone).
TokenFailure token_failure(const TokenFile& in, Token t, long total, const char* kind, const char* expected,
                           const std::string& where);

// Opens path for reading or ends the run with status 3.
void open_or_fail(const char* program, TokenFile& in, const std::string& path);

[[noreturn]] void fail_token(const char* program, const TokenFile& in, Token t, long total, const char* kind,
                             const char* expected, const std::string& where);

// The next integer (a number) of the file, or the end of the run with the
// message above; where() is called only then.
template <typename Where>
int read_int_or_fail(const char* program, TokenFile& in, long total, Where where) {
    int v = 0;
    const Token t = next_int(in, v);
    if (t != Token::ok)
        fail_token(program, in, t, total, "integers", "an integer", where());
    return v;
}

template <typename Where>
double read_real_or_fail(const char* program, TokenFile& in, long total, Where where) {
    double v = 0.0;
    const Token t = next_real(in, v);
    if (t != Token::ok)
        fail_token(program, in, t, total, "numbers", "a number", where());
    return v;
}

}  // namespace hrm
