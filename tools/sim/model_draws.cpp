/*
 * Draws model parameters and answers from the caller's RandomStream, the sole source of randomness
 * here, so the order of the calls on it decides what a given seed produces. Items get their
 * locations first and their steps afterwards; a rated answer draws its ideal rating, then its
 * raters, then one score for each chosen rater. Adding, dropping or reordering a draw changes the
 * values that follow it.
 */
#include "model_draws.hpp"

#include <cmath>
#include <utility>

std::vector<double> draw_locations(RandomStream& rs, int n) {
    std::vector<double> beta(n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        beta[i] = rs.normal();
        sum += beta[i];
    }
    for (int i = 0; i < n; ++i)
        beta[i] -= sum / n;
    return beta;
}

std::vector<double> draw_steps(RandomStream& rs, int ncat) {
    const int nstep = ncat - 1;
    std::vector<double> gamma(nstep);
    double sum = 0.0;
    for (int s = 0; s < nstep; ++s) {
        // Four steps start at -1.5, -0.5, 0.5 and 1.5; a single step starts at 0, which avoids
        // dividing by nstep - 1 = 0.
        const double even = nstep > 1 ? -1.5 + 3.0 * s / (nstep - 1) : 0.0;
        gamma[s] = even + 0.3 * rs.normal();
        sum += gamma[s];
    }
    for (int s = 0; s < nstep; ++s)
        gamma[s] -= sum / nstep;
    if (nstep == 1)
        gamma[0] = 0.0;
    return gamma;
}

std::vector<SimItem> draw_items(RandomStream& rs, const std::vector<int>& ncat) {
    const int n = static_cast<int>(ncat.size());
    const std::vector<double> beta = draw_locations(rs, n);
    std::vector<SimItem> items(n);
    for (int i = 0; i < n; ++i) {
        items[i].ncat = ncat[i];
        items[i].beta = beta[i];
        items[i].gamma = draw_steps(rs, ncat[i]);
    }
    return items;
}

void draw_rater_group(RandomStream& rs, int first, int count, std::vector<double>& phi,
                      std::vector<double>& psi) {
    double shift_sum = 0.0;
    double log_sum = 0.0;
    for (int k = first; k < first + count; ++k) {
        phi[k] = 0.3 * rs.normal();
        psi[k] = 0.25 * rs.normal();  // log of the spread for now
        shift_sum += phi[k];
        log_sum += psi[k];
    }
    for (int k = first; k < first + count; ++k) {
        phi[k] -= shift_sum / count;
        // Subtracting the mean log before exp makes the logs sum to 0, hence a product of 1.
        psi[k] = std::exp(psi[k] - log_sum / count);
    }
}

int draw_ideal(RandomStream& rs, const SimItem& item, double theta) {
    std::vector<double> prob(item.ncat);
    item_probs(item, theta, prob.data());
    return rs.discrete(prob.data(), item.ncat);
}

int draw_score(RandomStream& rs, int ncat, int ideal, double shift, double spread) {
    std::vector<double> prob(ncat);
    rating_kernel(ncat, ideal, shift, spread, prob.data());
    return rs.discrete(prob.data(), ncat);
}

int draw_rated_answer(RandomStream& rs, const SimItem& item, double theta, int per_answer, std::vector<int>& work,
                      const double* shift, const double* spread, int* row) {
    const int ideal = draw_ideal(rs, item, theta);
    // ncat is one past the highest category, so it cannot be mistaken for a score; the chosen
    // raters overwrite it below.
    for (std::size_t k = 0; k < work.size(); ++k)
        row[k] = item.ncat;
    choose_raters(rs, per_answer, work);
    for (int r = 0; r < per_answer; ++r) {
        const int k = work[r];
        row[k] = draw_score(rs, item.ncat, ideal, shift[k], spread[k]);
    }
    return ideal;
}

void choose_raters(RandomStream& rs, int count, std::vector<int>& work) {
    // Partial Fisher-Yates: the first count entries become a uniform sample.
    const int n = static_cast<int>(work.size());
    // count must not exceed n, or the range n - i would reach 0. The order work starts in does not
    // affect uniformity, so it needs no reset between answers.
    for (int i = 0; i < count; ++i) {
        const int j = i + rs.below(n - i);
        std::swap(work[i], work[j]);
    }
}
