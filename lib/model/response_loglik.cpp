/*
 * Sizes the cache of log probabilities and marks each column as not yet current.
 */
#include "response_loglik.hpp"

#include <cstddef>

namespace hrm {

ResponseLogLik make_response_loglik(int nresp, int nitem) {
    ResponseLogLik c;
    c.nresp = nresp;
    c.nitem = nitem;
    // Both factors are widened first, so a large product cannot overflow int.
    c.value.assign(static_cast<std::size_t>(nresp) * static_cast<std::size_t>(nitem), 0.0);
    c.valid.assign(static_cast<std::size_t>(nitem), 0);
    c.cand_a.assign(static_cast<std::size_t>(nresp), 0.0);
    c.cand_b.assign(static_cast<std::size_t>(nresp), 0.0);
    return c;
}

}  // namespace hrm
