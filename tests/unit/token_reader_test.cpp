/*
 * Checks how a failed read becomes an exit status and a one-line message. The caller passes the
 * file, the result of the read, the expected total and the wording, and token_failure adds the
 * path and either the refused token, the count reached or the system's error.
 */
#include "token_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "cli.hpp"
#include "process.hpp"

using namespace hrm;

namespace {

TEST(TokenReader, EveryFailureIsOneLineNamingFileAndPlace) {
    ScratchDir dir;
    const std::string path = (dir.path / "in.txt").string();
    write_file(path, "7 x");
    TokenFile in;
    ASSERT_TRUE(open_in(in, path));
    int v = 0;
    ASSERT_EQ(next_int(in, v), Token::ok);
    const Token bad = next_int(in, v);
    // Built before the next read, because the message quotes the last token held by the file.
    const TokenFailure b = token_failure(in, bad, 3, "integers", "an integer", "row 0, column 1");
    EXPECT_EQ(b.status, kExitInputData);
    EXPECT_EQ(b.message, path + ": row 0, column 1: \"x\" is not an integer");
    const Token end = next_int(in, v);
    // The refused "x" counts as read, hence 2 of 3.
    const TokenFailure e = token_failure(in, end, 3, "integers", "an integer", "row 0, column 2");
    EXPECT_EQ(e.status, kExitInputData);
    EXPECT_EQ(e.message, path + ": ended after 2 of 3 integers (row 0, column 2)");
    // A total of 0 means the number expected is unknown, so the message drops the "of" part.
    const TokenFailure unknown = token_failure(in, end, 0, "numbers", "a number", "the count");
    EXPECT_EQ(unknown.message, path + ": ended after 2 numbers (the count)");
    close_in(in);
    // A folder opens but cannot be read.
    TokenFile folder;
    ASSERT_TRUE(open_in(folder, dir.path.string()));
    const TokenFailure r = token_failure(folder, next_int(folder, v), 1, "integers", "an integer", "first");
    // A read error gets the status for opening input, not the one for bad data.
    EXPECT_EQ(r.status, kExitInputOpen);
    EXPECT_EQ(r.message, dir.path.string() + ": read error: Is a directory");
    close_in(folder);
}

}  // namespace
