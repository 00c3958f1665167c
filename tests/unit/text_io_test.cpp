/*
 * Checks the reading of numbers from arguments and token files and the writing of output files. A
 * TokenFile is opened, read token by token and closed, and each read returns ok, bad, end or error
 * while the file keeps the last token and a count. An OutFile remembers a failed write, which
 * close_out then reports.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <string>

#include "cli.hpp"
#include "process.hpp"
#include "text_io.hpp"

using namespace hrm;

// A leading number is enough here, text without one gives 0, and too large a value stops at
// INT_MAX. next_int is stricter and refuses such a value.
TEST(ArgInt, FollowsStrtolRules) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12", 12}, {"3abc", 3}, {"abc", 0}, {"", 0}, {"  -2", -2}, {"+7", 7}, {"99999999999", INT_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(arg_int(c.text), c.value) << '"' << c.text << '"';
}

TEST(TokenFile, IntegersRealsAndPositions) {
    ScratchDir dir;
    write_file(dir.path / "in.txt", "12 -3\n+4\tx 3.5 99999999999\n");
    TokenFile in;
    ASSERT_TRUE(open_in(in, (dir.path / "in.txt").string()));
    int v = 0;
    EXPECT_EQ(next_int(in, v), Token::ok);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(next_int(in, v), Token::ok);
    EXPECT_EQ(v, -3);
    EXPECT_EQ(next_int(in, v), Token::ok);
    EXPECT_EQ(v, 4);
    // A refused token is still consumed and counted: "x" is the fourth, and the next call goes on
    // to 3.5.
    EXPECT_EQ(next_int(in, v), Token::bad);
    EXPECT_EQ(in.last, "x");
    EXPECT_EQ(in.tokens, 4);
    EXPECT_EQ(next_int(in, v), Token::bad);
    EXPECT_EQ(next_int(in, v), Token::bad);  // out of the range of int
    EXPECT_EQ(next_int(in, v), Token::end);
    close_in(in);

    write_file(dir.path / "r.txt", "1.5 -2e-3 7 abc inf 0x10 1.5.2");
    ASSERT_TRUE(open_in(in, (dir.path / "r.txt").string()));
    double r = 0.0;
    const double want[3] = {1.5, -2e-3, 7.0};
    for (double w : want) {
        EXPECT_EQ(next_real(in, r), Token::ok);
        EXPECT_EQ(r, w);
    }
    // The whole token must be a plain decimal number, so inf and 0x10 are refused although strtod
    // would take them.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(next_real(in, r), Token::bad) << in.last;
    EXPECT_EQ(next_real(in, r), Token::end);
    close_in(in);

    // NUL is no white space and no part of a number; a token longer than
    // any number is refused when its limit is reached, the rest unread.
    write_file(dir.path / "n.txt", std::string("0\0junk \0 1.5\0 ", 14) + std::string(5000, '7') + " 8");
    ASSERT_TRUE(open_in(in, (dir.path / "n.txt").string()));
    EXPECT_EQ(next_int(in, v), Token::bad);
    EXPECT_EQ(in.last, std::string("0\0junk", 6));
    EXPECT_EQ(next_int(in, v), Token::bad);
    EXPECT_EQ(next_real(in, r), Token::bad);
    EXPECT_EQ(next_int(in, v), Token::bad);
    EXPECT_EQ(in.last, std::string(kShownTokenStart, '7') + "...");
    // Opening a file starts the count again, so only the four tokens of this file are included.
    EXPECT_EQ(in.tokens, 4);
    // The text before the sevens is 14 bytes long. Reading stops at the first character beyond the
    // limit, which explains the extra 1.
    EXPECT_EQ(std::ftell(in.f), 14 + static_cast<long>(kMaxTokenLength) + 1);
    close_in(in);

    EXPECT_FALSE(open_in(in, (dir.path / "missing.txt").string()));
    // A directory opens but cannot be read.
    if (open_in(in, dir.path.string())) {
        EXPECT_EQ(next_int(in, v), Token::error);
        close_in(in);
    }
}

TEST(OutFile, NumberFormatAndLines) {
    ScratchDir dir;
    OutFile out;
    ASSERT_TRUE(open_out(out, (dir.path / "o.out").string()));
    put(out, 5.0);
    put(out, " ");
    put(out, 0.0125);
    put(out, " ");
    put(out, 1e-7);
    put(out, " ");
    // Six significant digits are kept by default, so 1234567 becomes 1.23457e+06.
    put(out, 1234567.0);
    put(out, " ");
    put(out, 1.5, 3);
    put(out, " ");
    // Zero divided by zero gives a NaN, and its sign appears in the expected text as -nan.
    put(out, 0.0 / std::sqrt(0.0));
    put(out, "\t");
    put(out, 42);
    end_line(out);
    EXPECT_EQ(read_file(dir.path / "o.out"), "5 0.0125 1e-07 1.23457e+06 1.5 -nan\t42\n");  // flushed per line
    EXPECT_TRUE(close_out(out));
}

TEST(OutFile, FailedWritesAreDetected) {
    OutFile out;
    ASSERT_TRUE(open_out(out, "/dev/full"));
    put(out, "x");
    end_line(out);
    // end_line flushes, so even one character meets the full device here and not first at closing.
    EXPECT_EQ(out.error, ENOSPC);
    EXPECT_FALSE(close_out(out));
    EXPECT_FALSE(open_out(out, "/nonexistent-dir/x.out"));
}
