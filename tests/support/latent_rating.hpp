// The latent ideal rating of one answer, drawn from its full conditional
// given the examinee's proficiency and every rater's rating of the answer:
// the examinee phase's draw (examinee_phase.hpp) for one answer on its own,
// as the unit tests of the draw call it.
#pragma once

#include <vector>

#include "records.hpp"

namespace hrm {

// Scratch of the draw, made once for the run.
struct LatentWork {
    std::vector<double> weight;  // maxncat: unnormalised posterior W(c)
    std::vector<double> cum;     // maxncat: cumulative posterior C(c)
};
LatentWork make_latent_work(int maxncat);

// The full conditional of the ideal rating c in 0..ncat-1 of an answer to
// `item` by an examinee of proficiency theta: W(c) proportional to
//   P(c) * prod over raters r with a rating x_r of T_r(c, x_r) / RS_r(c),
// where P is the partial credit probability, T_r = kernels[r] the kernel
// rater r rates this answer with, and RS_r(c) the sum of row c of T_r over
// the item's ncat columns. ratings[r] of ncat or more is missing (a factor
// 1, left out). Writes W to work.weight and the cumulative distribution to
// work.cum, whose last entry is exactly 1; if every weight is 0 the others
// are not a number.
void latent_cumulative(const Quest& item, double theta, const Mat<double>* kernels, const int* ratings, int nratings,
                       LatentWork& work);

// Draws the ideal rating from that distribution with one uniform (the
// first c with u <= C(c); 0 when the distribution is not a number).
int draw_lat_resp(const Quest& item, double theta, const Mat<double>* kernels, const int* ratings, int nratings,
                  LatentWork& work);

}  // namespace hrm
