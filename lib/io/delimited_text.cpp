/*
 * Parses a table held whole in memory by moving one cursor, in.pos, over in.bytes, with in.line
 * counting the line ends passed. open_delimited must come first: it loads the text, picks the
 * separator and reads the header, whose width every later record is held to. next_record then
 * takes one record per call through read_fields and read_field. A malformed table does not come
 * back as a return value: it ends the run through fail_at or fail_file.
 */
#include "delimited_text.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "available_memory.hpp"
#include "cli.hpp"
#include "printable.hpp"
#include "utf8.hpp"

namespace hrm {

namespace {

[[noreturn]] void fail_file(const char* program, const DelimitedText& in, int status, const std::string& what) {
    fail(program, status, printable(in.path) + ": " + what);
}

// The header's separator: a tab when its first line holds a tab and no
// comma outside quotes.
char sniff_separator(const std::string& b, std::size_t pos) {
    // A doubled quote flips this twice and so changes nothing. A header such as "a,b" in quotes,
    // then a tab and c, counts as tab-separated, because its comma is inside the quotes.
    bool quoted = false, tab = false, comma = false;
    for (; pos < b.size(); ++pos) {
        const char c = b[pos];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '\n')
            break;
        else if (!quoted && c == '\t')
            tab = true;
        else if (!quoted && c == ',')
            comma = true;
    }
    return tab && !comma ? '\t' : ',';
}

bool at_line_end(const DelimitedText& in) {
    const std::string& b = in.bytes;
    // The end of the text counts as a line end, so a last line without LF is still read. A CR
    // without an LF after it is ordinary field text.
    return in.pos >= b.size() || b[in.pos] == '\n' || (b[in.pos] == '\r' && in.pos + 1 < b.size() && b[in.pos + 1] == '\n');
}

// Expects in.pos where at_line_end holds, since it steps over whatever byte follows an optional
// CR. At the end of the text it moves nothing and counts no line.
void skip_line_end(DelimitedText& in) {
    if (in.pos < in.bytes.size() && in.bytes[in.pos] == '\r')
        ++in.pos;
    if (in.pos < in.bytes.size()) {
        ++in.pos;  // the LF
        ++in.line;
    }
}

// One field into out, from in.pos up to its separator or line end (left
// unread). Column i of the record for messages.
void read_field(const char* program, DelimitedText& in, std::size_t i, std::string& out) {
    const std::string& b = in.bytes;
    out.clear();
    // Kept because a quoted field may run over several lines, and the message should point to
    // where it starts.
    const long start_line = in.line;
    auto too_long = [&] {
        fail_at(program, in, start_line, i,
                "a field longer than " + std::to_string(kMaxFieldBytes) + " bytes (the longest a name may be)");
    };
    if (in.pos < b.size() && b[in.pos] == '"') {
        ++in.pos;
        for (;;) {
            if (in.pos >= b.size())
                fail_at(program, in, start_line, i, "the quoted field that starts here has no closing quote");
            const char c = b[in.pos++];
            if (c == '"') {
                // Of two quotes in a row the first is already taken; the second is skipped and one
                // is stored, so "a""b" gives a"b. A quote followed by anything else closes the
                // field.
                if (in.pos < b.size() && b[in.pos] == '"') {
                    ++in.pos;
                    out.push_back('"');
                } else {
                    break;
                }
            } else {
                // Line ends inside quotes do not pass through skip_line_end, so they are counted
                // here to keep later line numbers right.
                if (c == '\n')
                    ++in.line;
                out.push_back(c);
            }
            // Tested at each byte, so a forgotten closing quote stops the run after 257 bytes of
            // field instead of swallowing the rest of the table.
            if (out.size() > kMaxFieldBytes)
                too_long();
        }
        // Uses in.line, not start_line, because the closing quote may stand on a later line.
        // b[in.pos] is in range here, as at_line_end has ruled out the end of the text.
        if (!at_line_end(in) && b[in.pos] != in.separator)
            fail_at(program, in, in.line, i, "a separator or the end of the line is expected after the closing quote");
    } else {
        while (!at_line_end(in) && b[in.pos] != in.separator) {
            const char c = b[in.pos++];
            if (c == '"')
                fail_at(program, in, start_line, i,
                        "a quote inside an unquoted field (quote the whole field and double the quote)");
            out.push_back(c);
            if (out.size() > kMaxFieldBytes)
                too_long();
        }
    }
    // Checked on the finished field, so the byte number in the message counts the field's own
    // text, without the enclosing or doubled quotes.
    std::size_t bad = 0;
    if (!valid_utf8(out, bad))
        fail_at(program, in, start_line, i,
                "byte " + std::to_string(bad + 1) + " of the field is not UTF-8 (save the table as UTF-8)");
}

// The fields of one line, however many there are.
void read_fields(const char* program, DelimitedText& in, std::vector<std::string>& fields, std::size_t most) {
    std::size_t n = 0;
    for (;;) {
        // Tested before the field is read, so a row that is too long is refused at its first extra
        // field.
        if (n == most)
            fail_at(program, in, in.record_line, n,
                    "a field beyond the " + std::to_string(most) + " columns the header names");
        // Strings from the previous record are reused, and the vector grows only when a record
        // needs more; the resize at the end drops any left over.
        if (fields.size() <= n)
            fields.emplace_back();
        read_field(program, in, n, fields[n]);
        ++n;
        // A separator right before the line end leads to one more pass, which reads an empty
        // field: "a,b," has three fields.
        if (at_line_end(in))
            break;
        ++in.pos;  // the separator
    }
    skip_line_end(in);
    fields.resize(n);
}

// In a table of one column an empty value must be written as "", because a bare empty line is
// passed over here and never becomes a record.
void skip_empty_lines(DelimitedText& in) {
    const std::string& b = in.bytes;
    while (in.pos < b.size() && (b[in.pos] == '\n' || (b[in.pos] == '\r' && in.pos + 1 < b.size() && b[in.pos + 1] == '\n')))
        skip_line_end(in);
}

}  // namespace

void fail_at(const char* program, const DelimitedText& in, long line, std::size_t column, const std::string& what) {
    fail_file(program, in, 4, "line " + std::to_string(line) + ", column " + column_name(in, column) + ": " + what);
}

std::string column_name(const DelimitedText& in, std::size_t i) {
    if (i < in.header.size() && !in.header[i].empty())
        return printable(in.header[i]);
    return std::to_string(i + 1);
}

void open_delimited(const char* program, DelimitedText& in, const std::string& path) {
    in = DelimitedText{};
    in.path = path;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        fail_file(program, in, 3, std::string("cannot open: ") + std::strerror(errno));
    // A regular file's size is known: the text takes that and no more.
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode))
        in.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    std::size_t got = 0;
    // A device or a pipe may never end: its text may take half the memory
    // available, as a file of that size could.
    const double most = 0.5 * available_memory_bytes();
    // The limit was taken before the first read, so the text does not count against itself. The
    // test follows each append, so the text can pass the limit by one buffer at most. With an
    // unknown amount of memory the limit is HUGE_VAL and nothing is refused.
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
        in.bytes.append(buf, got);
        if (static_cast<double>(in.bytes.size()) > most) {
            std::fclose(f);
            fail_file(program, in, 4, "the table is larger than half the memory available (" + gib_text(most) + ")");
        }
    }
    // The stream's error state and errno are taken before fclose, which ends the stream and may
    // change errno.
    const bool error = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (error)
        fail_file(program, in, 3, std::string("read error: ") + std::strerror(err));
    if (in.bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        in.pos = 3;
    // Must come before the separator is chosen: sniff_separator stops at the first line end and
    // would see an empty line as the whole header.
    skip_empty_lines(in);
    if (in.pos >= in.bytes.size())
        fail_file(program, in, 4, "the table is empty (a header line naming its columns is expected)");
    in.separator = sniff_separator(in.bytes, in.pos);
    in.record_line = in.line;
    // The largest size_t stands for no limit, as the header itself sets the number of columns.
    read_fields(program, in, in.header, static_cast<std::size_t>(-1));
    std::set<std::string> seen;
    for (std::size_t i = 0; i < in.header.size(); ++i) {
        if (in.header[i].empty())
            fail_at(program, in, in.record_line, i,
                    i == 0 ? "the header names no column here (R's write.csv writes its row names under an empty "
                             "name unless row.names = FALSE)"
                           : "the header names no column here (an empty name)");
        // insert reports false for a name already present. Names are compared byte for byte, so
        // Score and score are two columns.
        if (!seen.insert(in.header[i]).second)
            fail_at(program, in, in.record_line, i, "the header names this column twice");
    }
}

bool next_record(const char* program, DelimitedText& in, std::vector<std::string>& fields) {
    skip_empty_lines(in);
    if (in.pos >= in.bytes.size())
        return false;
    in.record_line = in.line;
    read_fields(program, in, fields, in.header.size());
    // The number of fields read is also the index of the first one missing: with columns a, b and
    // c, the row "1,2" is refused at column c.
    if (fields.size() < in.header.size())
        fail_at(program, in, in.record_line, fields.size(),
                "the row ends after " + std::to_string(fields.size()) + " of the " +
                    std::to_string(in.header.size()) + " fields the header names");
    return true;
}

}  // namespace hrm
