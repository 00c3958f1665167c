// Work on the chains of a summary, on up to `threads` threads: fn(c) for
// every chain c in [0, n), each on its own slots, so that what is made of
// the results does not depend on which thread read which chain.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace summary {

template <typename F>
void for_each_chain(std::size_t n, int threads, const F& fn) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t c = next++; c < n; c = next++)
            fn(c);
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
