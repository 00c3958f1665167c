// Tables of delimited text: comma-separated (CSV) or tab-separated (TSV)
// records, quoted as RFC 4180 quotes them, one header line naming the
// columns. The whole file is read into memory once, so a table costs its
// own size and no more; records are taken one at a time.
//
// Rules: a field that starts with a double quote runs to the next lone
// double quote, a doubled quote inside it standing for one and separators
// and line ends inside it belonging to the field; after the closing quote
// comes a separator or the end of the line. A quote inside a field that
// does not start with one is refused. Lines end with LF or CR LF; empty
// lines are skipped; a UTF-8 byte-order mark in front of the header is
// skipped. Every field must be valid UTF-8 and at most kMaxFieldBytes long.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hrm {

// The longest field (a name, a score) a table may hold, in bytes of UTF-8.
inline constexpr std::size_t kMaxFieldBytes = 256;

struct DelimitedText {
    std::string path;
    std::string bytes;  // the whole file
    std::size_t pos = 0;
    char separator = ',';
    long line = 1;         // line of the next record's first byte
    long record_line = 0;  // line where the record last read starts
    std::vector<std::string> header;
};

// Reads the file at path and its header line. The separator is a tab when
// the header line holds a tab (outside quotes) and no comma, else a comma.
// A file that cannot be read ends the run with status 3; an empty file, a
// header that is not well formed, an empty or repeated column name, with
// status 4.
void open_delimited(const char* program, DelimitedText& in, const std::string& path);

// The next record's fields (as many as the header has columns), or false at
// the end of the file. A malformed record ends the run with status 4 and one
// line naming the file, the line and the column:
//   "<path>: line 7, column score: a quote inside an unquoted field ..."
bool next_record(const char* program, DelimitedText& in, std::vector<std::string>& fields);

// The column a message names: the header's name of field i, or its number
// (from 1) when the header has no name for it.
std::string column_name(const DelimitedText& in, std::size_t i);

// Ends the run with status 4: "<path>: line <n>, column <c>: <what>".
[[noreturn]] void fail_at(const char* program, const DelimitedText& in, long line, std::size_t column,
                          const std::string& what);

}  // namespace hrm
