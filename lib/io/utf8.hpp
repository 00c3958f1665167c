// UTF-8 as the standard draws it, for the readers that refuse other bytes
// and the writers that escape them: the shortest form only, no surrogates,
// nothing above U+10FFFF, no character cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hrm {

// The length (1 to 4) of the UTF-8 character that begins at text[i], or 0
// when none begins there: a stray continuation, a byte never in UTF-8, an
// overlong form, a surrogate, past U+10FFFF, or cut short.
std::size_t utf8_char_length(std::string_view text, std::size_t i);

// True when text is valid UTF-8; else bad_at is the offset of the first
// byte that begins no character.
bool valid_utf8(std::string_view text, std::size_t& bad_at);

// The text with every byte that begins no UTF-8 character written as the
// four characters \xfe (two lowercase hex digits), as messages show it:
// valid UTF-8 for a JSON writer, whatever bytes a file name holds.
std::string utf8_or_escapes(std::string_view text);

// The length of the UTF-8 character of two to four bytes at text[i] (a
// byte from 0x80), or 0 when none begins there or it is a C1 control
// (U+0080..U+009F): what a message or a page may show as it is.
std::size_t utf8_length(std::string_view text, std::size_t i);
// True when a C1 control (U+0080..U+009F, valid UTF-8 of two bytes) is at
// text[i].
bool c1_control_at(std::string_view text, std::size_t i);

}  // namespace hrm
