// The Gibbs draw of one answer's latent ideal rating.
#pragma once

#include "records.hpp"

namespace mixed {

// The full conditional distribution of the ideal rating of an answer to
// `item` (n = item.ncat categories) by an examinee of proficiency theta,
// given the ratings of its `nratings` raters (ratings[r] from rater r, whose
// kernel is trans[r]; n or more marks a missing rating, below 0 is
// outside the data): the partial credit
// probabilities times each rater's kernel row normalised over the item's n
// columns. Writes the weights to work[0..n-1] and the cumulative
// distribution to work[n..2n-1], whose last entry is exactly 1.
void lat_resp_cumulative(hrm::Quest item, double theta, const hrm::Mat<double>* trans, const int* ratings, int nratings,
                         double* work);

// Draws the ideal rating from that distribution with one uniform and stores
// it in result. work holds at least 2 * item.ncat doubles.
void update_lat_resp(hrm::Quest item, double theta, const hrm::Mat<double>* trans, const int* ratings, int nratings,
                     int& result, double* work);

}  // namespace mixed
