/*
 * Reads white-space separated tokens and writes text through stdio, keeping status in the file
 * objects. On input, next_int and next_real take their token from next_word and convert it; the
 * token stays in in.last and value is set only on Token::ok. On output, each put and end_line
 * passes its result to note, which keeps the first error until close_out or a caller looks at it.
 */
#include "text_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace hrm {

bool open_in(TokenFile& in, const std::string& path) {
    in.path = path;
    in.tokens = 0;
    in.f = std::fopen(path.c_str(), "r");
    return in.f != nullptr;
}

TokenFile::~TokenFile() { close_in(*this); }

void close_in(TokenFile& in) {
    if (in.f != nullptr)
        std::fclose(in.f);
    in.f = nullptr;
}

static bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Needs an open in.f. The unlocked reads take no stream lock, so one TokenFile must not be read by
// two threads at once.
Token next_word(TokenFile& in) {
    in.last.clear();
    int c = getc_unlocked(in.f);
    while (c != EOF && is_space(c))
        c = getc_unlocked(in.f);
    while (c != EOF && !is_space(c)) {
        if (in.last.size() == kMaxTokenLength) {
            // Refused as soon as it is too long, without reading the rest.
            in.last.resize(kShownTokenStart);
            // Only the start of the word is kept, marked as cut, so that a message can show it. It
            // still counts as a token.
            in.last += "...";
            ++in.tokens;
            return Token::bad;
        }
        in.last.push_back(static_cast<char>(c));
        c = getc_unlocked(in.f);
    }
    // A read error makes getc return EOF, so only a token ended by EOF can
    // have met one.
    if (c == EOF && std::ferror(in.f))
        return Token::error;
    // Comes after the error test; otherwise a read failing among blanks would pass for the normal
    // end of the file.
    if (in.last.empty())
        return Token::end;
    ++in.tokens;
    return Token::ok;
}

// A NUL byte is no white space: a token that holds one is no number, though
// the C conversions would stop at it.
static bool holds_nul(const std::string& token) { return token.find('\0') != std::string::npos; }

Token next_int(TokenFile& in, int& value) {
    const Token t = next_word(in);
    if (t != Token::ok)
        return t;
    // Two routes follow: up to 9 digits are converted here, since 999999999 is still below
    // INT_MAX, and anything longer goes through strtol with range checks. A lone sign skips the
    // first route and is refused by the digit test of the second.
    const char* s = in.last.c_str();
    const std::size_t n = in.last.size();
    const std::size_t sign = (*s == '+' || *s == '-') ? 1 : 0;
    // Up to 9 digits cannot leave int: read them here, as strtol would; any
    // other character (a NUL included) makes the token bad.
    if (n > sign && n - sign <= 9) {
        int v = 0;
        for (std::size_t i = sign; i < n; ++i) {
            const char c = s[i];
            if (c < '0' || c > '9')
                return Token::bad;
            v = v * 10 + (c - '0');
        }
        value = *s == '-' ? -v : v;
        return Token::ok;
    }
    if (holds_nul(in.last))
        return Token::bad;
    const char* digits = s + sign;
    if (*digits < '0' || *digits > '9')
        return Token::bad;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    // Both range tests are needed: ERANGE tells of a value outside long, and the comparisons catch
    // one that fits long but not int, such as 3000000000 where long has 64 bits.
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return Token::bad;
    value = static_cast<int>(v);
    return Token::ok;
}

Token next_real(TokenFile& in, double& value) {
    const Token t = next_word(in);
    if (t != Token::ok)
        return t;
    if (holds_nul(in.last))
        return Token::bad;
    const char* s = in.last.c_str();
    char* end = nullptr;
    // A value too large, such as 1e999, comes back infinite and is refused below, while one too
    // small for a double is taken as zero or nearly zero.
    const double v = std::strtod(s, &end);
    // strtod also takes hexadecimal, inf and nan; a data file holds decimals.
    if (end == s || *end != '\0' || !std::isfinite(v) || in.last.find_first_of("xXiInN") != std::string::npos)
        return Token::bad;
    value = v;
    return Token::ok;
}

bool open_out(OutFile& out, const std::string& path, unsigned perms) {
    out.path = path;
    out.error = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(perms));
    if (fd < 0)
        return false;
    out.f = ::fdopen(fd, "w");
    if (out.f == nullptr) {
        // close may change errno, and the caller reads it to say why the file could not be opened.
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    return true;
}

// Works in two passes, returning the index of the first file that fails, or -1. The first pass
// opens without O_TRUNC, so if the third of three files cannot be opened, 2 is returned and the
// other two keep their contents. Files newly created by then stay behind, empty.
int open_outputs(const OutputSpec* outputs, int n, unsigned perms) {
    for (int i = 0; i < n; ++i) {
        const int fd = ::open(outputs[i].path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, static_cast<mode_t>(perms));
        if (fd < 0)
            return i;
        ::close(fd);
    }
    for (int i = 0; i < n; ++i)
        if (!open_out(*outputs[i].file, outputs[i].path, perms))
            return i;
    return -1;
}

OutFile stream_out(std::FILE* f, const char* name) {
    OutFile out;
    out.f = f;
    out.path = name;
    return out;
}

static void note(OutFile& out, int rc) {
    // The first error is kept, as later ones often only follow from it. EIO stands in when errno
    // is 0, because an error of 0 means that nothing failed.
    if (rc < 0 && out.error == 0)
        out.error = errno != 0 ? errno : EIO;
}

bool close_out(OutFile& out) {
    // A file already closed gives its recorded result again, so a second call does no harm.
    if (out.f == nullptr)
        return out.error == 0;
    note(out, std::fflush(out.f) == 0 ? 0 : -1);
    // Catches a failure that the stream remembers but that no call to note recorded.
    if (std::ferror(out.f) && out.error == 0)
        out.error = EIO;
    // The standard streams are flushed but left open, as the process may still write to them.
    if (out.f != stdout && out.f != stderr)
        note(out, std::fclose(out.f) == 0 ? 0 : -1);
    out.f = nullptr;
    return out.error == 0;
}

void put(OutFile& out, double v, int precision) { note(out, std::fprintf(out.f, "%.*g", precision, v)); }
void put(OutFile& out, int v) { note(out, std::fprintf(out.f, "%d", v)); }
void put(OutFile& out, long v) { note(out, std::fprintf(out.f, "%ld", v)); }
void put(OutFile& out, const char* s) { note(out, std::fputs(s, out.f)); }
// Goes through c_str, so text after a NUL byte is not written.
void put(OutFile& out, const std::string& s) { put(out, s.c_str()); }

void end_line(OutFile& out) {
    note(out, std::fputc('\n', out.f) == EOF ? -1 : 0);
    // Flushing at each line end brings finished lines to the file during the run, and a full disk
    // shows in out.error at that line rather than at the close.
    note(out, std::fflush(out.f) == 0 ? 0 : -1);
}

}  // namespace hrm
