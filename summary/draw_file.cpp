/*
 * Reads text files of numbers in two separate passes, each opening the file afresh and sharing no
 * state. scan_draw_file measures: it splits the first lines into tokens without parsing them and
 * only counts the rest. parse_draw_file then holds the file to the line and value counts passed to
 * it, converts each token and writes the kept ones through the caller's pointers. Both report
 * trouble as an exit status with a message.
 */
#include "draw_file.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "cli.hpp"
#include "line_reader.hpp"
#include "printable.hpp"
#include "text_io.hpp"

using namespace hrm;

namespace summary {

namespace {

// std::from_chars is content with a valid prefix, so the end pointer is compared too: "1.5x" stops
// at the x and is refused. A value out of double's range fails as well.
bool parses_whole(const char* t, const char* e, double& v) {
    const auto res = std::from_chars(t, e, v);
    return res.ec == std::errc() && res.ptr == e;
}

// Counting '\r' as a blank keeps a CRLF line ending from showing up as one more token.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Must split tokens exactly as parse_draw_file does, or a count taken here would not match the j
// reached there.
int count_values(const char* p, const char* e) {
    int n = 0;
    while (p < e) {
        while (p < e && is_blank(*p))
            ++p;
        if (p == e)
            break;
        ++n;
        while (p < e && !is_blank(*p))
            ++p;
    }
    return n;
}

// The decimals that the estimators write (%g with 6 significant digits)
// read exactly with one correctly rounded operation when the digits fit in
// 53 bits and the power of ten is exact (|exponent| <= 22). Anything else
// (more digits, nan, inf, a bad token) goes to std::from_chars.
bool fast_decimal(const char* p, const char* e, double& v) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < e && *p == '-';
    if (negative)
        ++p;
    // A long digit string may wrap this unsigned value; that does no harm, because the digit limit
    // below rejects it before the value is used.
    std::uint64_t mantissa = 0;
    int digits = 0;
    int exponent = 0;
    while (p < e && *p >= '0' && *p <= '9') {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
        ++digits;
    }
    if (p < e && *p == '.') {
        ++p;
        while (p < e && *p >= '0' && *p <= '9') {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
            ++digits;
            --exponent;
        }
    }
    // Any 15-digit integer is below 2^53, so it converts exactly. Leading zeros count as digits
    // too, which at worst sends a token down the slower path.
    if (digits == 0 || digits > 15)
        return false;
    if (p < e && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool minus = p < e && *p == '-';
        if (p < e && (*p == '-' || *p == '+'))
            ++p;
        int x = 0;
        int xdigits = 0;
        // The limit of four digits keeps x from overflowing; a fifth digit leaves p short of e,
        // and the token is passed on.
        while (p < e && *p >= '0' && *p <= '9' && xdigits < 4) {
            x = x * 10 + (*p++ - '0');
            ++xdigits;
        }
        if (xdigits == 0)
            return false;
        exponent += minus ? -x : x;
    }
    if (p != e || exponent < -22 || exponent > 22)
        return false;
    const double m = static_cast<double>(mantissa);  // exact: at most 15 digits
    // For "-1.25e-3" the mantissa is 125 and the exponent -2 - 3 = -5, giving 125 / 1e5, negated
    // below. Negative powers divide because 1e-5 has no exact double, and multiplying by it would
    // round twice.
    v = exponent >= 0 ? m * kPow10[exponent] : m / kPow10[-exponent];
    if (negative)
        v = -v;
    return true;
}

std::string read_error(const std::string& path, int e) { return path + ": cannot read: " + std::strerror(e); }

std::string long_line(const std::string& path, long line) {
    return path + ": line " + std::to_string(line) + " is longer than " + size_text(kMaxDrawLine) +
           ", the longest line a draw file may have";
}

}  // namespace

FileScan scan_draw_file(const std::string& path, int nfirst) {
    FileScan scan;
    LineReader r;
    if (!open_reader(r, path, kMaxDrawLine)) {
        scan.status = kExitInputOpen;
        scan.message = path + ": cannot open: " + std::strerror(errno);
        return scan;
    }
    // The first lines one by one for their value counts, then the rest
    // counted for newlines.
    const char* first = nullptr;
    const char* last = nullptr;
    Line got = Line::ok;
    // The size is tested before next_line, so no line is taken from the reader and then left out
    // of the count.
    while (static_cast<int>(scan.first_counts.size()) < nfirst && (got = next_line(r, first, last)) == Line::ok) {
        scan.first_counts.push_back(count_values(first, last));
        ++scan.lines;
    }
    bool too_long = got == Line::too_long;
    if (static_cast<int>(scan.first_counts.size()) == nfirst) {
        const LineCount rest = count_rest(r);
        scan.lines += rest.lines;
        scan.cut_last = rest.cut_tail > 0;
        too_long = rest.too_long;
    } else {
        // The reader stopped before nfirst lines, so bytes still in its buffer are taken as a line
        // without its newline.
        scan.cut_last = r.end > r.begin;
    }
    if (r.error != 0) {
        scan.status = kExitInputOpen;
        scan.message = read_error(path, r.error);
    } else if (too_long) {
        scan.status = kExitInputData;
        scan.message = long_line(path, scan.lines + 1);
    }
    return scan;
}

int parse_draw_file(const std::string& path, const FileColumns& columns, KeptSweeps keep, std::string& message) {
    LineReader r;
    if (!open_reader(r, path, kMaxDrawLine)) {
        message = path + ": cannot open: " + std::strerror(errno);
        return kExitInputOpen;
    }
    // counts must not be empty, as rows divides every line number below.
    const long rows = static_cast<long>(columns.counts.size());
    const long stored = keep.nsweep * rows;
    const char* first = nullptr;
    const char* last = nullptr;
    long line = 0;
    int status = 0;
    Line got = Line::ok;
    for (; line < keep.lines && (got = next_line(r, first, last)) == Line::ok; ++line) {
        const long sweep = line / rows;
        const long row = line % rows;
        const bool kept = line < stored && sweep >= keep.burn && (sweep - keep.burn) % keep.thin == 0;
        const long draw = kept ? (sweep - keep.burn) / keep.thin : 0;
        const int expected = columns.counts[static_cast<std::size_t>(row)];
        double* const* dest = kept ? columns.dest[static_cast<std::size_t>(row)].data() : nullptr;
        const char* p = first;
        int j = 0;
        for (;;) {
            while (p < last && is_blank(*p))
                ++p;
            if (p == last)
                break;
            const char* t = p;
            while (p < last && !is_blank(*p))
                ++p;
            double v = 0.0;
            // A false from fast_decimal only means it declined the token; parses_whole has the
            // final say, and it accepts nan and inf.
            if (!fast_decimal(t, p, v) && !parses_whole(t, p, v)) {
                message = path + ": line " + std::to_string(line + 1) + ", column " + std::to_string(j + 1) + ": " +
                          hrm::quoted(hrm::shown_token(std::string_view(t, static_cast<std::size_t>(p - t)))) +
                          " is not a number";
                status = kExitInputData;
                break;
            }
            // Surplus values are parsed and counted but not written, so the message can give the
            // line's real count. Values are stored before that count is checked, so a failed call
            // may leave dest partly filled.
            if (j < expected && dest != nullptr)
                dest[j][draw] = v;
            ++j;
        }
        if (status == 0 && j != expected) {
            message = path + ": line " + std::to_string(line + 1) + ": " + std::to_string(j) + " values, expected " +
                      std::to_string(expected) + " as in the first sweep";
            status = kExitInputData;
        }
        if (status != 0)
            break;
    }
    // A bad token or count keeps its own message. A read error comes next, since it would
    // otherwise be reported as a file that ended early.
    if (status == 0 && r.error != 0) {
        message = read_error(path, r.error);
        status = kExitInputOpen;
    } else if (status == 0 && got == Line::too_long) {
        message = long_line(path, line + 1);
        status = kExitInputData;
    } else if (status == 0 && line < keep.lines) {
        message = path + ": ended after " + std::to_string(line) + " lines, expected " + std::to_string(keep.lines) +
                  " (the file changed while it was read)";
        status = kExitInputData;
    }
    return status;
}

}  // namespace summary
