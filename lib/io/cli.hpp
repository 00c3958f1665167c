// Command-line conventions shared by every program: exit statuses,
// one-line error messages, integer arguments.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace hrm {

// Exit statuses of every program of the system.
enum ExitStatus : int {
    kExitOk = 0,
    kExitBadArgument = 2,  // a count or option on the command line is out of range
    kExitInputOpen = 3,    // an input file is missing or cannot be read
    kExitInputData = 4,    // an input file ends early, holds a bad token or a value out of range
    kExitOutputOpen = 5,   // the output directory is missing or an output file cannot be created
    kExitWriteFailed = 6,  // writing an output file failed during the run
    kExitUsage = 99,       // command line too short (usage message on standard output)
};

// Writes "program: message" and a newline to standard error and exits.
[[noreturn]] void fail(const char* program, int status, const std::string& message);

// A decimal integer read from the leading characters of s, by strtol rules
// (leading blanks, optional sign, digits; the rest ignored; no digits gives
// 0), clamped to the range of int.
int arg_int(const char* s);

// Refuses (status 2) a value below its least, in the one wording every
// program uses: "<what>: <value> is below <least>", followed by " (<why>)"
// when a reason is given.
void require_at_least(const char* program, const std::string& what, long value, long least, const char* why = nullptr);

// An option's whole-number value (an optional minus and decimal digits, no
// more) in least..most; anything else is refused (status 2) in the one
// wording of every program's options, e.g. `--threads N: "x" is not a whole
// number`, `--threads N: 0 is out of range (1 to 256)`.
std::int64_t option_whole(const char* program, const char* name, const char* value_name, const char* text,
                          std::int64_t least, std::int64_t most);

// Refuses (status 2) an option the program does not have, in the one
// wording: "unknown option WORD (PROGRAM --help lists the options)".
[[noreturn]] void refuse_unknown_option(const char* program, const std::string& word);

// The number of entries of one of a run's tables, and what they are.
struct TableSize {
    double count;
    const char* what;
};

// Refuses (status 2) a run any of whose tables would have more entries than
// an int index reaches: "the run is too large: <what> exceed 2147483647".
void require_indexable(const char* program, std::initializer_list<TableSize> tables);

// True when the argument is exactly the given flag (for --help, --version).
bool arg_is(const char* arg, const char* flag);

// True when path names an existing directory.
bool is_directory(const std::string& path);

}  // namespace hrm
