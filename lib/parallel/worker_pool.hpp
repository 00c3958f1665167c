// A fixed set of threads that run the chunks of an index range: the
// examinee-by-examinee work of a sweep. The range is cut into contiguous
// chunks that the caller's thread and the workers claim one at a time, so a
// thread the system has set aside holds up no more than the chunk it has
// claimed; the call returns when every chunk is done, and what the chunks
// wrote is visible to the caller afterwards. Chunks must not share what they
// write; sums are formed by the caller from per-index terms in index order,
// so no result depends on the number of threads or on who ran which chunk.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace hrm {

struct WorkerPool {
    // The caller's thread included; at most the processors the process may
    // run on (allowed_processors.hpp, read at the start): more threads than
    // that would only queue for processors behind each other.
    int threads = 1;
    std::vector<std::thread> workers;
    // The job of the current round: fn(ctx, begin, end) on chunk i of n
    // indices cut into `chunks`. Written only while no chunk is claimable.
    void (*fn)(const void* ctx, int begin, int end) = nullptr;
    const void* ctx = nullptr;
    int n = 0;
    int chunks = 0;
    // Round number in the high 32 bits, chunks not yet claimed in the low.
    std::atomic<std::uint64_t> claim{0};
    std::atomic<std::uint32_t> done{0};  // chunks of this round finished
    // Per chunk, the last round in which it was finished (threads x the
    // chunks a thread may get).
    std::unique_ptr<std::atomic<std::uint32_t>[]> finished;
    std::atomic<bool> stop{false};
    // A thread that has spun long enough sleeps (pool_wait.hpp): workers on
    // bell, rung when a round opens or the pool stops; the caller on done.
    // sleepers and caller_asleep tell the other side whether to wake them.
    std::atomic<std::uint32_t> bell{0};
    std::atomic<int> sleepers{0};
    std::atomic<bool> caller_asleep{false};

    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();
};

// Starts threads - 1 workers (none for 1), or one fewer than the processors
// the process may run on if that is less.
void start_workers(WorkerPool& pool, int threads);

// A started pool of `threads` threads, to be held by a sampler state.
std::shared_ptr<WorkerPool> make_worker_pool(int threads);

// Chunk b of n indices cut into `chunks`: [begin, end).
inline int chunk_begin(int n, int chunks, int b) {
    return static_cast<int>(static_cast<std::int64_t>(n) * b / chunks);
}

// Runs fn(ctx, begin, end) on every chunk of [0, n) and waits for all.
void run_blocks(WorkerPool& pool, int n, void (*fn)(const void*, int, int), const void* ctx);

// The same, and after(actx, begin, end) on the caller's thread for every
// chunk in ascending order as soon as that chunk is done (the caller runs
// chunks itself while the next one is not done): a sum of per-index terms
// in index order then runs alongside the terms' work instead of after it.
void run_blocks_in_order(WorkerPool& pool, int n, void (*fn)(const void*, int, int), const void* ctx,
                         void (*after)(const void*, int, int), const void* actx);

// for_blocks(pool, n, [&](int begin, int end) { ... }): run_blocks with a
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

// for_blocks_in_order(pool, n, f, after): run_blocks_in_order with
// callables; after sees [0, n) in ascending pieces, each once f is done.
template <typename F, typename G>
void for_blocks_in_order(WorkerPool& pool, int n, const F& f, const G& after) {
    if (pool.threads <= 1 || n <= 1) {
        if (n > 0) {
            f(0, n);
            after(0, n);
        }
        return;
    }
    run_blocks_in_order(
        pool, n, [](const void* c, int b, int e) { (*static_cast<const F*>(c))(b, e); }, &f,
        [](const void* c, int b, int e) { (*static_cast<const G*>(c))(b, e); }, &after);
}

}  // namespace hrm
