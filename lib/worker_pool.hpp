// A fixed set of threads that run the blocks of an index range: the
// examinee-by-examinee work of a sweep, split into one contiguous block per
// thread. The caller's thread runs the first block and returns when every
// block is done, so what a block writes is visible to the caller afterwards.
// Blocks must not share what they write; sums are formed by the caller from
// per-index terms in index order, so the result never depends on the number
// of threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace hrm {

struct WorkerPool {
    int threads = 1;  // the caller's thread included
    std::vector<std::thread> workers;
    // The job of the current round: fn(ctx, begin, end) over [0, n).
    void (*fn)(const void* ctx, int begin, int end) = nullptr;
    const void* ctx = nullptr;
    int n = 0;
    int blocks = 0;                    // blocks of this round, caller's included
    std::atomic<std::uint32_t> round{0};  // incremented to start a round
    std::atomic<int> pending{0};          // workers not yet done with this round
    std::atomic<bool> stop{false};

    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();
};

// Starts threads - 1 workers (none for 1).
void start_workers(WorkerPool& pool, int threads);

// A started pool of `threads` threads, to be held by a sampler state.
std::shared_ptr<WorkerPool> make_worker_pool(int threads);

// Block b of n indices split into `blocks` blocks: [begin, end).
inline int block_begin(int n, int blocks, int b) {
    return static_cast<int>(static_cast<std::int64_t>(n) * b / blocks);
}

// Runs fn(ctx, begin, end) on every block of [0, n) and waits for all.
void run_blocks(WorkerPool& pool, int n, void (*fn)(const void*, int, int), const void* ctx);

// for_blocks(pool, n, [&](int begin, int end) { ... }): the same with a
// callable.
template <typename F>
void for_blocks(WorkerPool& pool, int n, const F& f) {
    if (pool.threads <= 1 || n <= 1) {
        if (n > 0)
            f(0, n);
        return;
    }
    run_blocks(
        pool, n, [](const void* c, int b, int e) { (*static_cast<const F*>(c))(b, e); }, &f);
}

}  // namespace hrm
