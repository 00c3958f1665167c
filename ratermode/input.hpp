// The data file of gradex: a block of scores and a block of mode codes,
// and the tables the moves read them through.
#pragma once

#include <vector>

#include "command_line.hpp"
#include "rater_likelihood.hpp"
#include "ratings.hpp"
#include "records.hpp"

namespace ratermode {

// Everything read from the data file; nothing here changes during the run.
struct RaterData {
    hrm::Ratings ratings;                      // every score given, with its pair's mode
    std::vector<int> mode_by_item;             // nquest x nrater, row-major: mode in which rater k scores item q
    // Built from the ratings by the shared library:
    std::vector<hrm::Mat<int>> rater_ratings;  // rater k: nresp x nquest scores that rater gave
    std::vector<hrm::RatedRows> rated_rows;    // rater k: the examinees it scored on each item

    int mode_of(int q, int k) const { return mode_by_item[static_cast<std::size_t>(q) * ratings.nrater + k]; }
};

// Reads and checks the whole data file before any output exists. A file
// that cannot be read, ends early, holds a token that is not an integer, a
// score or mode code out of range, or a present score whose (item, rater)
// pair has no nonzero mode code anywhere, ends the program with one line on
// standard error naming the file and the position.
RaterData load_rater_data(const RunSize& size, hrm::Storage& storage);

}  // namespace ratermode
