#include <gtest/gtest.h>

#include <utility>

#include "utf8.hpp"

using hrm::valid_utf8;

// UTF-8 as the standard draws it: the shortest form only, no surrogates,
// nothing above U+10FFFF, no sequence cut short.
TEST(ValidUtf8, AcceptsTheStandardsFormsOnly) {
    struct Case {
        const char* text;
        bool ok;
        std::size_t bad_at;
    };
    const Case cases[] = {
        {"plain", true, 0},           {"Gr\xc3\xbc\xc3\x9f" "e", true, 0},
        {"\xe2\x82\xac", true, 0},    {"\xf0\x9f\x8d\xb7 wine", true, 0},
        {"\xf4\x8f\xbf\xbf", true, 0},                        // U+10FFFF
        {"a\xc0\xaf", false, 1},      {"\xe0\x80\xaf", false, 0},  // overlong
        {"\xed\xa0\x80", false, 0},                            // a surrogate
        {"\xf4\x90\x80\x80", false, 0},                        // above U+10FFFF
        {"ab\xe2\x82", false, 2},     {"\xff", false, 0},     {"\x80", false, 0},
        {"\xc3" "a", false, 0},
    };
    for (const Case& c : cases) {
        std::size_t at = 99;
        EXPECT_EQ(valid_utf8(c.text, at), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(at, c.bad_at) << c.text;
        }
    }
}

// For a JSON writer: valid characters kept (a C1 control too), every other
// byte written as the text \xfe.
TEST(ValidUtf8, BytesOutsideItAreWrittenAsEscapes) {
    const std::pair<const char*, const char*> cases[] = {
        {"run\xfe\x80\xe2\x82", "run\\xfe\\x80\\xe2\\x82"},
        {"Gr\xc3\xbc\xc3\x9f" "e", "Gr\xc3\xbc\xc3\x9f" "e"},
        {"\xc2\x85", "\xc2\x85"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(hrm::utf8_or_escapes(in), out) << in;
}
