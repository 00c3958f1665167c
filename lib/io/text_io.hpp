// Whitespace-separated input with positions for error messages, and line
// output in the system's number format with write-failure detection.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace hrm {

// ---- input -------------------------------------------------------------

struct TokenFile {
    std::FILE* f = nullptr;
    std::string path;
    long tokens = 0;       // tokens read so far
    std::string last;      // text of the last token read (for messages)

    // Closes a file still open, so that a reader left early (a test's or
    // the fuzzing harness's refusal) does not keep its descriptor.
    TokenFile() = default;
    TokenFile(const TokenFile&) = delete;
    TokenFile& operator=(const TokenFile&) = delete;
    ~TokenFile();
};

enum class Token { ok, end, bad, error };  // read, end of file, not a number, read error

// No number needs more characters than this: a longer token is refused as
// soon as it is seen, so that a file of one endless token (say a link to
// /dev/zero) costs neither memory nor time. Its message shows its first
// kShownTokenStart characters and "...".
inline constexpr std::size_t kMaxTokenLength = 400;
inline constexpr std::size_t kShownTokenStart = 40;

// Next whitespace-delimited token into in.last (the six C white-space
// characters separate tokens; NUL does not). Token::bad when it is longer
// than kMaxTokenLength.
Token next_word(TokenFile& in);

// Opens path for reading; false (errno set) when it cannot be opened.
bool open_in(TokenFile& in, const std::string& path);
void close_in(TokenFile& in);

// Next token as a decimal integer (optional sign, digits, nothing else) in
// the range of int.
Token next_int(TokenFile& in, int& value);
// Next token as a real number (decimal, optional exponent, nothing else).
Token next_real(TokenFile& in, double& value);

// ---- output ------------------------------------------------------------

struct OutFile {
    std::FILE* f = nullptr;
    std::string path;
    int error = 0;  // errno of the first failed write, 0 while all is well
};

// Creates or truncates path with permission bits perms (reduced by the
// umask); false (errno set) when it cannot be created.
bool open_out(OutFile& out, const std::string& path, unsigned perms = 0666);
// A program's output files, in the order they are created.
struct OutputSpec {
    OutFile* file;
    std::string path;
};
// Creates or truncates every file in order, after checking first that each
// can be opened for writing (a missing one is then created empty, an
// existing one left as it is), so that a file that cannot be created stops
// the run before any earlier results are emptied. Returns the index of the
// file that failed (errno set), or -1 when all are open.
int open_outputs(const OutputSpec* outputs, int n, unsigned perms);
// An OutFile that writes to an already open stream (standard output).
OutFile stream_out(std::FILE* f, const char* name);
// Flushes and closes; false when any write to the file failed.
bool close_out(OutFile& out);

// A real in %g form with the given significant digits (6 by default).
void put(OutFile& out, double v, int precision = 6);
void put(OutFile& out, int v);
void put(OutFile& out, long v);
void put(OutFile& out, const char* s);
void put(OutFile& out, const std::string& s);
// A newline, then a flush, so that the file is complete up to this line.
void end_line(OutFile& out);

// Each part in turn (reals with 6 significant digits).
template <typename... Parts>
void put_all(OutFile& out, const Parts&... parts) {
    (put(out, parts), ...);
}
// Each part in turn, then the end of the line.
template <typename... Parts>
void put_line(OutFile& out, const Parts&... parts) {
    (put(out, parts), ...);
    end_line(out);
}

}  // namespace hrm
