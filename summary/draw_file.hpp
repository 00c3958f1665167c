// One draw file of an estimator: lines of numbers separated by blanks or
// tabs, one line (or a fixed block of lines) per sweep. Read in two passes
// through a small buffer, so that memory holds only the kept draws: the
// first pass counts the complete lines and the values on the first lines,
// the second parses every complete line and stores the kept sweeps.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace summary {

// The longest line a draw file may have (over a million values): a longer
// one is refused, not held.
inline constexpr std::size_t kMaxDrawLine = std::size_t{16} << 20;

struct FileScan {
    int status = 0;        // 0, or an exit status when the file cannot be read
    std::string message;   // why, without the program name
    long lines = 0;        // complete lines (ended by a newline)
    bool cut_last = false; // the file ends inside a line (an interrupted run)
    std::vector<int> first_counts;  // values on each of the first lines asked for
};

// Counts the complete lines of path and the values on its first nfirst lines.
FileScan scan_draw_file(const std::string& path, int nfirst);

// Where the values of one file go. Line l of the file is row l % rows of
// sweep l / rows; row r holds counts[r] values, value j of row r of a kept
// sweep goes to dest[r][j][i], i the kept draw's number.
struct FileColumns {
    std::vector<int> counts;
    std::vector<std::vector<double*>> dest;
};

struct KeptSweeps {
    long lines = 0;   // complete lines of the file, every one checked
    long nsweep = 0;  // sweeps whose kept draws are stored (the lines after them are only checked)
    long burn = 0;
    long thin = 1;
};

// Parses the first `lines` lines of path, checking every value (also those
// dropped as burn-in or beyond the sweeps used) and storing the kept ones
// of the first nsweep sweeps. Returns 0 or
// an exit status with the message naming file, line and column (both from 1).
int parse_draw_file(const std::string& path, const FileColumns& columns, KeptSweeps keep, std::string& message);

}  // namespace summary
