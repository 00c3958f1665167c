/*
 * Turns a token that could not be read into an exit status and a message, and ends the run with
 * them. token_failure only builds the pair; fail_token hands it to fail, and open_or_fail reports
 * a file that cannot be opened the same way.
 */
#include "token_reader.hpp"

#include <cerrno>
#include <cstring>

#include "cli.hpp"

namespace hrm {

TokenFailure token_failure(const TokenFile& in, Token t, long total, const char* kind, const char* expected,
                           const std::string& where) {
    // The text comes from errno as it stands here, so it must still hold the failed read's value.
    if (t == Token::error)
        return {kExitInputOpen, in.path + ": read error: " + std::strerror(errno)};
    // With 5 tokens read, a total of 12 gives "ended after 5 of 12", and a total of 0 gives "ended
    // after 5".
    if (t == Token::end)
        return {kExitInputData, in.path + ": ended after " + std::to_string(in.tokens) +
                                    (total > 0 ? " of " + std::to_string(total) : std::string()) + " " + kind + " (" +
                                    where + ")"};
    return {kExitInputData, in.path + ": " + where + ": \"" + in.last + "\" is not " + expected};
}

void open_or_fail(const char* program, TokenFile& in, const std::string& path) {
    if (!open_in(in, path))
        fail(program, kExitInputOpen, path + ": cannot open: " + std::strerror(errno));
}

void fail_token(const char* program, const TokenFile& in, Token t, long total, const char* kind, const char* expected,
                const std::string& where) {
    const TokenFailure f = token_failure(in, t, total, kind, expected, where);
    fail(program, f.status, f.message);
}

}  // namespace hrm
