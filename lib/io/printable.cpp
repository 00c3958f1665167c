/*
 * Makes any bytes fit for a one-line message. printable does the escaping, quoted adds the quotes,
 * and quoted_start first cuts the text on a character boundary.
 */
#include "printable.hpp"

#include <cstdio>

#include "utf8.hpp"

namespace hrm {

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
        // A length of 0 means that no character to be shown starts here, so this single byte is
        // escaped and the scan goes on at the next one.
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
            // Four characters, such as \x1b, and the closing NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
        ++i;
    }
    return out;
}

std::string quoted(std::string_view text) {
    std::string q(1, '"');
    q.append(printable(text));
    q.push_back('"');
    return q;
}

std::string quoted_start(std::string_view text, std::size_t most) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t n = static_cast<unsigned char>(text[end]) < 0x80 ? 1 : utf8_char_length(text, end);
        // The limit counts bytes of the original text, not the quotes or escapes added later. With
        // a limit of 4, "abc" followed by a two-byte character is cut after "abc".
        const std::size_t step = n > 0 ? n : 1;  // a byte of no character is shown as its escape
        if (end + step > most)
            break;
        end += step;
    }
    return quoted(text.substr(0, end));
}

}  // namespace hrm
