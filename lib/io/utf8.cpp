/*
 * Finds where UTF-8 characters begin and end from their bytes, without decoding code points.
 * utf8_char_length holds the rules; valid_utf8 and utf8_or_escapes walk a text by the lengths it
 * returns and take 0 as a bad byte. utf8_length also refuses the C1 controls.
 */
#include "utf8.hpp"

#include <cstdio>

namespace hrm {

std::size_t utf8_char_length(std::string_view s, std::size_t i) {
    // i must be below s.size(): this byte is read before any length check.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII; they end
    // in the 0 below, as do stray continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            lo = 0xA0;  // no overlong form
        if (c == 0xED)
            hi = 0x9F;  // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            lo = 0x90;  // no overlong form
        if (c == 0xF4)
            hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF))
            return 0;
    }
    return n;
}

bool valid_utf8(std::string_view s, std::size_t& bad_at) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_char_length(s, i);
        if (n == 0) {
            bad_at = i;
            return false;
        }
        i += n;
    }
    return true;
}

std::string utf8_or_escapes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (const std::size_t n = utf8_char_length(s, i); n > 0) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(s[i])));
        out += hex;
        // Only the bad byte is passed over, so the next one may still begin a character: E2 41
        // becomes \xe2 followed by A.
        ++i;
    }
    return out;
}

bool c1_control_at(std::string_view s, std::size_t i) {
    return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0xC2 && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

std::size_t utf8_length(std::string_view s, std::size_t i) {
    return c1_control_at(s, i) ? 0 : utf8_char_length(s, i);
}

}  // namespace hrm
