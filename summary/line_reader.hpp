// A file read chunk by chunk and handed out line by line, for the summary's
// readers of the estimators' text files (draw files, scores.out). A line
// longer than the reader's bound is refused instead of held, so that a file
// of one endless line (a file of NULs) costs no more memory than the bound.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace summary {

struct LineReader {
    int fd = -1;
    std::size_t max_line = 0;  // the longest line accepted, in bytes, without its newline
    std::unique_ptr<char[]> buf;  // left uninitialised: only what is read is touched
    std::size_t size = 0;          // bytes of buf
    std::size_t begin = 0;  // first unread byte in buf
    std::size_t end = 0;    // one past the last byte read into buf
    bool eof = false;
    int error = 0;  // errno of a failed read (a folder gives EISDIR)

    LineReader() = default;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();
};

enum class Line { ok, end, too_long };  // a line; no complete line left (or a read error); a line over max_line

// Opens path for reading with lines of at most max_line bytes; false (errno
// set) when it cannot be opened.
bool open_reader(LineReader& r, const std::string& path, std::size_t max_line);
void close_reader(LineReader& r);

// The next complete line [first, last) without its newline. Line::end when
// no complete line is left: a last line without its newline stays unread.
Line next_line(LineReader& r, const char*& first, const char*& last);

// What is left of the file after the lines handed out, counted without
// being kept: its newlines, and the length of its last line when that has
// no newline (0 when the file ends with one).
struct LineCount {
    long lines = 0;
    std::size_t cut_tail = 0;
    bool too_long = false;  // a line longer than max_line (lines counts the lines before it)
};
LineCount count_rest(LineReader& r);

// Words of a message: "16 MiB", "64 KiB", else "100 bytes".
std::string size_text(std::size_t bytes);

}  // namespace summary
