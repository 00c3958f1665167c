// Text from files and command lines made safe to show in a one-line
// message: a token or a file name may hold any byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hrm {

// The text with every byte that is not printable written as an escape:
// "\n", "\r" and "\t" for those three, "\x1b" (two lowercase hex digits) for
// any other control byte, DEL, a byte outside valid UTF-8, or a UTF-8 C1
// control. Printable ASCII and valid UTF-8 characters stay as they are, so
// the result is always one printable line.
std::string printable(std::string_view text);

// The text printable and in double quotes: a name in a message.
std::string quoted(std::string_view text);

// The start of a long word quoted: its first bytes, at most `most`, ending
// on a whole UTF-8 character, so that no character is shown cut in two.
std::string quoted_start(std::string_view text, std::size_t most);


}  // namespace hrm
