// printable(): what a message shows of a token or a file name.
#include <gtest/gtest.h>

#include <string>

#include "printable.hpp"

using hrm::printable;

TEST(Printable, EscapesEveryByteATerminalWouldActOn) {
    using namespace std::string_literals;
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"data.txt", "data.txt"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"a\nb", "a\\nb"},
        {"tab\there\r", "tab\\there\\r"},
        {"\0junk"s, "\\x00junk"},
        {"0\0"s, "0\\x00"},
        {"\x7f\x01", "\\x7f\\x01"},
        {"donn\xc3\xa9" "es", "donn\xc3\xa9" "es"},            // é stays
        {"\xe2\x82\xac 5", "\xe2\x82\xac 5"},                  // € stays
        {"\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82"},              // a four-byte character stays
        {"\xc2\x9b" "31m", "\\xc2\\x9b" "31m"},                // C1 control sequence introducer
        {"\xff\xfe", "\\xff\\xfe"},                            // never UTF-8
        {"\xc3", "\\xc3"},                                     // cut short
        {"\xc3(", "\\xc3("},                                   // no continuation byte
        {"\xc0\xaf", "\\xc0\\xaf"},                            // overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                   // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},          // past U+10FFFF
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(printable(c.text), c.shown);
    }
}

TEST(Printable, EveryByteGivesOneLineOfPrintableBytes) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    const std::string shown = printable(all);
    for (unsigned char c : shown)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << static_cast<int>(c);
}

// The start of a long word: at most so many bytes, never half a character.
TEST(Printable, QuotedStartEndsOnAWholeCharacter) {
    struct Case {
        const char* text;
        std::size_t most;
        const char* shown;
    };
    const Case cases[] = {
        {"12345", 3, "\"123\""},
        {"abc", 40, "\"abc\""},
        {"a\xc3\xa9", 2, "\"a\""},                          // é would not fit whole
        {"\xe2\x82\xac\xe2\x82\xac", 5, "\"\xe2\x82\xac\""},  // one € of the two
        {"a\xff\xfe" "b", 2, "\"a\\xff\""},                 // a byte of no character is one byte
        {"\x1b[2J", 2, "\"\\x1b[\""},
        {"", 5, "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(hrm::quoted_start(c.text, c.most), c.shown);
    }
}
