#include "lag.hpp"

#include <cstdio>
#include <sstream>

#include "cli.hpp"
#include "text_io.hpp"

using namespace hrm;

bool read_stream_int(const std::string& text, int& value) {
    std::istringstream in(text);
    int v = 0;
    if (!(in >> v))
        return false;
    value = v;
    return true;
}

// The first whitespace-delimited word of standard input holds the lag;
// formatted input of an int reads the same leading characters of it. The
// word is read by the token reader, so a word longer than any number (an
// endless input) is refused as soon as it is seen.
static int lag_from_standard_input(const char* program) {
    std::fputs("input autocorrelation lag     ", stdout);
    std::fflush(stdout);
    TokenFile in;
    in.f = stdin;
    const Token t = next_word(in);
    in.f = nullptr;  // standard input stays open
    if (t == Token::bad)
        fail(program, kExitBadArgument,
             "standard input: \"" + in.last + "\" is longer than " + std::to_string(kMaxTokenLength) +
                 " characters (expected the autocorrelation lag)");
    if (t != Token::ok)
        fail(program, kExitBadArgument, "standard input: ended before the autocorrelation lag was given");
    const std::string& word = in.last;
    int lag = 0;
    if (!read_stream_int(word, lag)) {
        const std::size_t first = word[0] == '+' || word[0] == '-' ? 1 : 0;
        const bool digits = first < word.size() && word[first] >= '0' && word[first] <= '9';
        fail(program, kExitBadArgument,
             "standard input: \"" + word + "\" " + (digits ? "is out of the range of int" : "is not an integer") +
                 " (expected the autocorrelation lag)");
    }
    return lag;
}

int obtain_lag(const char* program, int argc, char** argv) {
    const int lag = argc > 1 ? arg_int(argv[1]) : lag_from_standard_input(program);
    require_at_least(program, argc > 1 ? "lag (argument 1)" : "lag (standard input)", lag, 0);
    return lag;
}
