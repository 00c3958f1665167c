/*
 * Turns names, messages and numbers into the strings that go into the page's HTML and SVG. escape
 * walks the bytes of a text and leans on the hrm UTF-8 helpers for bytes from 0x80 up; shortened
 * cuts raw text, so it has to run before escape. The number functions return plain text and keep
 * no state, so worker threads can call them at once.
 */
#include "report_escape.hpp"

#include <cmath>
#include <cstdio>

#include "utf8.hpp"

namespace report {

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) {
                out += "\xEF\xBF\xBD";
            } else if (c < 0x80) {
                out += ch;
            } else if (const std::size_t n = hrm::utf8_length(text, i); n > 0) {
                out.append(text.substr(i, n));
                // The loop's own ++i takes the last step, so a 3-byte character moves i by 2 here.
                i += n - 1;
            } else if (hrm::c1_control_at(text, i)) {
                out += "\xEF\xBF\xBD";  // a C1 control
                ++i;
            } else {
                // Four characters and the final NUL: byte 0xfe gives \xfe.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            }
        }
    }
    return out;
}

std::string shortened(std::string_view text, std::size_t most) {
    std::size_t i = 0;
    for (std::size_t chars = 0; i < text.size() && chars < most; ++chars) {
        const std::size_t n = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : hrm::utf8_length(text, i);
        // A length of 0 marks a byte that starts no valid character; stepping by one keeps the
        // loop moving.
        i += n > 0 ? n : 1;
    }
    return i < text.size() ? std::string(text.substr(0, i)) + "\xE2\x80\xA6" : std::string(text);
}

std::string format_number(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string shown(double v, int digits) {
    if (std::isnan(v))
        return "NA";
    if (std::isinf(v))
        return v > 0 ? "Inf" : "-Inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

std::string exact(double v) {
    if (std::isnan(v))
        return "NA";
    if (std::isinf(v))
        return v > 0 ? "Inf" : "-Inf";
    return format_number("%.17g", v);
}

std::string coord(double v) {
    if (!std::isfinite(v))
        v = 0.0;
    // Rounded in tenths so that -0.04 gives "0", not "-0".
    long tenths = std::lround(v * 10.0);
    std::string s = std::to_string(tenths / 10);
    // Integer division loses the sign between -0.9 and -0.1: -0.5 is -5 tenths, -5 / 10 is 0, and
    // the sign is put back to give -0.5.
    if (tenths < 0 && tenths > -10)
        s = "-0";
    const long frac = std::labs(tenths % 10);
    if (frac != 0)
        s += "." + std::to_string(frac);
    else if (s == "-0")
        s = "0";
    return s;
}

}  // namespace report
