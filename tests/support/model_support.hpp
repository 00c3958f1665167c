// Small helpers shared by the unit tests of the model steps.
#pragma once

#include <cstdlib>
#include <vector>

#include "random.hpp"
#include "records.hpp"
#include "variants.hpp"

// A fixed generator state and an empty normal cache; nearby numbers give
// unrelated first draws (the high word of the state changes).
inline void reseed(unsigned short n) {
    unsigned short s[3] = {0x330e, static_cast<unsigned short>(n * 2654u + 17u),
                           static_cast<unsigned short>(n * 40503u + 3u)};
    seed48(s);
    hrm::rnorm_reset_cache();
}

// The next uniform after a sequence of draws, for checking what a step consumed.
inline double next_uniform() { return drand48(); }

// A matrix that owns its elements through a test's Storage.
template <typename T>
hrm::Mat<T> make_mat(hrm::Storage& s, int rows, int cols, T fill) {
    hrm::Mat<T> m;
    m.Mat2(s, rows, cols);
    for (int i = 0; i < rows * cols; ++i)
        m.elem[i] = fill;
    return m;
}
