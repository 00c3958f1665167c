// Work on the chains (or files) of a summary, on up to `threads` threads:
// fn(i) for every i in [0, n), each writing its own slots, so that what is
// made of the results does not depend on which thread did which.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace summary {

template <typename F>
void for_each_index(std::size_t n, int threads, const F& fn) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < n; i = next++)
            fn(i);
    };
    const int extra = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(n, 1))) - 1;
    std::vector<std::thread> pool;
    for (int i = 0; i < extra; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

}  // namespace summary
