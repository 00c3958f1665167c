// The log probability of every examinee's current response to every item at
// the current proficiencies and item parameters, carried from the step that
// last computed it (the proficiency move, a location or step move) to the
// steps that would otherwise compute it again from the same operands, so
// every current-state term keeps its bits. The entry of a missing response
// is 0 (set so at the start and by every candidate column, and written by
// no other step), so a column sums to its present terms.
#pragma once

#include <vector>

namespace hrm {

struct ResponseLogLik {
    int nresp = 0;
    int nitem = 0;
    std::vector<double> value;     // log P of examinee e's response to item i at [i * nresp + e]
    std::vector<char> valid;       // per item: its column holds the current values
    std::vector<double> cand_a;    // nresp: a move's candidate values of its (first) item
    std::vector<double> cand_b;    // nresp: of the paired item of a paired move
};

// Every column invalid: the first proficiency moves compute what they need.
ResponseLogLik make_response_loglik(int nresp, int nitem);

inline double* loglik_column(ResponseLogLik& c, int item) {
    return c.value.data() + static_cast<long>(item) * c.nresp;
}
inline const double* loglik_column(const ResponseLogLik& c, int item) {
    return c.value.data() + static_cast<long>(item) * c.nresp;
}

}  // namespace hrm
