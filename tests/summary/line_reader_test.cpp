// The summary's bounded line reader: a line of exactly the bound is read, a
// longer one refused wherever it lies, both line by line and counted, and a
// last line without its newline is left over, not handed out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "line_reader.hpp"
#include "process.hpp"

namespace {

struct Counted {
    long lines = 0;        // complete lines handed out or counted
    bool too_long = false;
    std::size_t tail = 0;  // bytes of a last line without its newline (counted only)
};

// Hands out `first` lines one by one, then counts the rest.
Counted read_text(const std::string& text, std::size_t max_line, long first) {
    ScratchDir tmp;
    write_file(tmp.path / "f", text);
    summary::LineReader r;
    EXPECT_TRUE(summary::open_reader(r, (tmp.path / "f").string(), max_line));
    Counted c;
    const char* b = nullptr;
    const char* e = nullptr;
    for (long i = 0; i < first; ++i) {
        const summary::Line got = summary::next_line(r, b, e);
        if (got == summary::Line::too_long) {
            c.too_long = true;
            return c;
        }
        if (got == summary::Line::end)
            return c;
        EXPECT_LE(static_cast<std::size_t>(e - b), max_line);
        ++c.lines;
    }
    const summary::LineCount rest = summary::count_rest(r);
    c.lines += rest.lines;
    c.too_long = rest.too_long;
    c.tail = rest.cut_tail;
    return c;
}

TEST(LineReader, LinesUpToTheBoundAreReadLongerOnesRefused) {
    const std::string ten(10, 'x');
    struct Case {
        const char* name;
        std::string text;
        long lines;
        bool too_long;
        std::size_t tail;
    };
    const Case cases[] = {
        {"lines of the bound", ten + "\n" + ten + "\n" + ten + "\n", 3, false, 0},
        {"a long first line", ten + "x\n" + ten + "\n", 0, true, 0},
        {"a long line after others", ten + "\nab\n" + ten + ten + "\n", 2, true, 0},
        {"a long line without its newline", "ab\n" + ten + "x", 1, true, 0},
        {"a cut line within the bound", "ab\ncd\n" + ten, 2, false, 10},
        {"empty lines", "\n\n\n", 3, false, 0},
        {"no newline at all", "abc", 0, false, 3},
    };
    for (const Case& c : cases)
        for (long first : {0L, 1L, 5L}) {
            const Counted got = read_text(c.text, 10, first);
            EXPECT_EQ(got.too_long, c.too_long) << c.name << ", " << first << " first";
            EXPECT_EQ(got.lines, c.lines) << c.name << ", " << first << " first";
            if (first == 0) {
                EXPECT_EQ(got.tail, c.tail) << c.name;
            }
        }
}

// Lines running over many reads: the bound holds across them.
TEST(LineReader, TheBoundHoldsAcrossReads) {
    const std::size_t bound = 3 << 20;  // three of the reader's 1 MiB reads
    const std::string line(bound, '7');
    Counted got = read_text(line + "\n" + line + "\n", bound, 1);
    EXPECT_FALSE(got.too_long);
    EXPECT_EQ(got.lines, 2);
    got = read_text("1\n" + line + "77\n", bound, 0);
    EXPECT_TRUE(got.too_long);
    EXPECT_EQ(got.lines, 1);
    got = read_text("1\n" + line + "77\n", bound, 2);
    EXPECT_TRUE(got.too_long);
    EXPECT_EQ(got.lines, 1);
}

}  // namespace
