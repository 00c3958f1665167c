// Reading the lag typed on standard input, and the size limits and
// positions of the chain file reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "chains.hpp"
#include "cli.hpp"
#include "lag.hpp"

using namespace hrm;

namespace {

TEST(ChainvarLag, TypedLagIsReadLikeFormattedStreamInput) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"3", true, 3},       {"3abc", true, 3},  {"  12", true, 12},   {"+4", true, 4},
        {"-2", true, -2},     {"0x10", true, 0},  {"7.9", true, 7},     {"abc", false, 0},
        {"", false, 0},       {"-", false, 0},    {"+x", false, 0},     {"99999999999", false, 0},
        {"2147483647", true, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int value = -123;
        EXPECT_EQ(read_stream_int(c.text, value), c.ok);
        if (c.ok)
            EXPECT_EQ(value, c.value);
        else
            EXPECT_EQ(value, -123);  // left alone
    }
}

// A TokenFile over text held in memory.
struct MemoryFile {
    std::string text;
    TokenFile in;
    explicit MemoryFile(const std::string& t) : text(t) {
        in.path = "uhat";
        in.f = fmemopen(text.data(), text.size(), "r");
    }
    ~MemoryFile() { close_in(in); }
};

TEST(ChainvarRead, ReadsPointByPointAndStopsAfterTheLastMean) {
    MemoryFile m("2 3\n1 2 3 2\n4 5\n6 5.5 trailing words are never read");
    Chains c;
    const ReadResult r = read_chains(m.in, 0, 1e9, c);
    ASSERT_EQ(r.status, kExitOk) << r.message;
    EXPECT_EQ(c.ngrid, 2);
    EXPECT_EQ(c.ndraw, 3);
    const double expected[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int i = 0; i < 2; ++i)
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(c.draw(i, s), expected[i][s]);
    EXPECT_EQ(c.means[0], 2.0);
    EXPECT_EQ(c.means[1], 5.5);
    EXPECT_EQ(m.in.tokens, 10);
}

TEST(ChainvarRead, RefusesRunsThatDoNotFitInMemoryBeforeReadingDraws) {
    // G = 4, N = 100, lag 9: 400 draws and 11 matrices of 16 doubles.
    EXPECT_EQ(run_memory_bytes(4, 100, 9), 8.0 * (400 + 11 * 16));
    // Sizes far beyond any machine stay finite and ordered.
    EXPECT_GT(run_memory_bytes(2147483647, 2147483647, 2147483647), 7e28);  // 8 (2^31)^3 bytes
    struct Case {
        long lag;
        double limit;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {9, 8.0 * (400 + 11 * 16), kExitOk, ""},
        {9, 8.0 * (400 + 11 * 16) - 1, kExitBadArgument, "lag 9 with G = 4, N = 100 needs"},
        {0, 8.0 * 400, kExitInputData, "G = 4, N = 100 needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        MemoryFile m("4 100");  // no draws: refused sizes are refused before reading them
        Chains chains;
        const ReadResult r = read_chains(m.in, c.lag, c.limit, chains);
        if (c.status == kExitOk) {
            EXPECT_EQ(r.status, kExitInputData);  // got past the limit, then ran out of numbers
            EXPECT_NE(r.message.find("ended after 2 of 406 numbers"), std::string::npos) << r.message;
        } else {
            EXPECT_EQ(r.status, c.status);
            EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        }
        EXPECT_EQ(chains.ngrid, 0);  // nothing handed back on failure
    }
}

}  // namespace
