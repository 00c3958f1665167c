#include "printable.hpp"

#include <cstdio>

namespace hrm {

namespace {

bool continuation(std::string_view s, std::size_t i) {
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// Length of the valid UTF-8 character of two to four bytes at s[i] that is
// not a C1 control (U+0080..U+009F), or 0.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const unsigned char next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    std::size_t n = 0;
    if (c >= 0xC2 && c <= 0xDF)
        n = c == 0xC2 && next < 0xA0 ? 0 : 2;  // C2 80..C2 9F are the C1 controls
    else if (c >= 0xE0 && c <= 0xEF)
        n = (c == 0xE0 && next < 0xA0) || (c == 0xED && next > 0x9F) ? 0 : 3;  // overlong, surrogates
    else if (c >= 0xF0 && c <= 0xF4)
        n = (c == 0xF0 && next < 0x90) || (c == 0xF4 && next > 0x8F) ? 0 : 4;  // overlong, past U+10FFFF
    for (std::size_t k = 1; k < n; ++k)
        if (!continuation(s, i + k))
            return 0;
    return n;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        const std::size_t n = c >= 0x80 ? utf8_length(text, i) : 0;
        if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
        ++i;
    }
    return out;
}

}  // namespace hrm
