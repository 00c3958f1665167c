// The token reader behind every input file: the first byte chooses, bit by
// bit, whether each token is read as an integer or as a real; the rest is
// the file. An accepted integer is exactly what its token says; an accepted
// real is finite and holds no NUL; no token grows past the length limit;
// the reader always reaches the end.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness.hpp"
#include "text_io.hpp"

using namespace hrm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return -1;
    const unsigned pattern = data[0];
    TokenFile in;
    in.path = "tokens";
    in.f = size == 1 ? std::fopen("/dev/null", "r")
                     : fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "r");
    require(in.f != nullptr, "the input opens", "");
    for (long i = 0;; ++i) {
        const long before = in.tokens;
        Token t;
        if ((pattern >> (i % 8)) & 1u) {
            int v = 0;
            t = next_int(in, v);
            if (t == Token::ok) {
                errno = 0;
                char* end = nullptr;
                const long check = std::strtol(in.last.c_str(), &end, 10);
                require(check == v && errno == 0, "an integer reads as its token", in.last);
            }
        } else {
            double v = 0.0;
            t = next_real(in, v);
            if (t == Token::ok)
                require(std::isfinite(v), "a real is finite", in.last);
        }
        if (t == Token::end || t == Token::error)
            break;
        require(t != Token::ok || in.last.find('\0') == std::string::npos, "a number holds no NUL", in.last);
        require(in.last.size() <= kMaxTokenLength, "a token is short", in.last.substr(0, 80));
        require(in.tokens == before + 1 && !in.last.empty(), "every token counts once", in.last);
        require(static_cast<std::size_t>(i) < size, "the reader ends", "");
    }
    return 0;
}
