/*
 * Compares text with a fixed pattern, one position at a time; the line check cuts off a known
 * prefix and gives the rest to the same matcher. Only the shape counts, so "Xyz Abc 99 99:99:99
 * 0000" passes.
 */
#include "calendar_line.hpp"

#include <cctype>

bool is_calendar_time(const std::string& t) {
    // a: letter, D: digit or blank, d: digit; anything else stands for itself.
    const std::string form = "aaa aaa Dd dd:dd:dd dddd";
    // Equal lengths keep form[i] in range below and refuse trailing text.
    if (t.size() != form.size())
        return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The cctype functions are undefined for negative values, which a plain char may hold.
        const unsigned char c = static_cast<unsigned char>(t[i]);
        const char f = form[i];
        const bool ok = f == 'a'   ? std::isalpha(c) != 0
                        : f == 'D' ? (c == ' ' || std::isdigit(c) != 0)
                        : f == 'd' ? std::isdigit(c) != 0
                                   : c == static_cast<unsigned char>(f);
        if (!ok)
            return false;
    }
    return true;
}

bool is_calendar_line(const std::string& line, const std::string& prefix) {
    return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0 &&
           is_calendar_time(line.substr(prefix.size()));
}
