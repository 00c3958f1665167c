// The data file of gradex: a block of scores and a block of mode codes.
#pragma once

#include <vector>

#include "command_line.hpp"
#include "records.hpp"

namespace ratermode {

// One examinee: the scores every rater gave on every item, and the
// examinee's current latent ideal ratings.
struct Resp {
    hrm::Mat<int> ratings;    // nquest x nrater: (q, k) = score of rater k on item q; ncat of q = no score
    std::vector<int> raters;  // the raters who scored the examinee: every rater, 0..nrater-1
    std::vector<int> lat;     // latent ideal rating on each item (set by the first sweep)
    int nquest = 0;
    int nrater = 0;
};

struct RaterData {
    std::vector<Resp> resp;          // examinees in file order
    std::vector<int> mode_by_item;   // nquest x nrater, row-major: mode in which rater k scores item q
    std::vector<int> mode_by_rater;  // the same table transposed, nrater x nquest
};

// Reads and checks the whole data file before any output exists. A file
// that cannot be read, ends early, holds a token that is not an integer, a
// score or mode code out of range, or a present score whose (item, rater)
// pair has no nonzero mode code anywhere, ends the program with one line on
// standard error naming the file and the position.
RaterData load_rater_data(const RunSize& size, hrm::Storage& storage);

}  // namespace ratermode
