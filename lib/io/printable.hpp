// Text from files and command lines made safe to show in a one-line
// message: a token or a file name may hold any byte.
#pragma once

#include <string>
#include <string_view>

namespace hrm {

// The text with every byte that is not printable written as an escape:
// "\n", "\r" and "\t" for those three, "\x1b" (two lowercase hex digits) for
// any other control byte, DEL, a byte outside valid UTF-8, or a UTF-8 C1
// control. Printable ASCII and valid UTF-8 characters stay as they are, so
// the result is always one printable line.
std::string printable(std::string_view text);

// The length of the UTF-8 character of two to four bytes at text[i] (a
// byte from 0x80), or 0 when none begins there: a byte outside valid UTF-8
// (a stray continuation, an overlong form, a surrogate, past U+10FFFF, cut
// short) or a C1 control (U+0080..U+009F).
std::size_t utf8_length(std::string_view text, std::size_t i);
// True when a C1 control (U+0080..U+009F, valid UTF-8 of two bytes) is at
// text[i].
bool c1_control_at(std::string_view text, std::size_t i);

}  // namespace hrm
