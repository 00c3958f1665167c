#include "worker_pool.hpp"

#include <algorithm>

namespace hrm {

namespace {

// A round is short (tens of microseconds on the benchmark sets), so a waiting
// thread first spins on the counter for about that long before it sleeps.
constexpr int kSpins = 4000;

// Fewer indices than this to a block are not worth waking a thread for.
constexpr int kMinBlock = 16;

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

void worker_loop(WorkerPool* pool, int index) {
    std::uint32_t seen = 0;
    for (;;) {
        std::uint32_t now = pool->round.load(std::memory_order_acquire);
        for (int i = 0; now == seen && i < kSpins; ++i) {
            relax();
            now = pool->round.load(std::memory_order_acquire);
        }
        if (now == seen) {
            pool->round.wait(seen, std::memory_order_acquire);
            continue;
        }
        seen = now;
        if (pool->stop.load(std::memory_order_acquire))
            return;
        // Every worker reports, with a block or without, so that the caller
        // changes the job only when no worker still reads it.
        if (index < pool->blocks)
            pool->fn(pool->ctx, block_begin(pool->n, pool->blocks, index),
                     block_begin(pool->n, pool->blocks, index + 1));
        if (pool->pending.fetch_sub(1, std::memory_order_acq_rel) == 1)
            pool->pending.notify_one();
    }
}

}  // namespace

void start_workers(WorkerPool& pool, int threads) {
    pool.threads = std::max(threads, 1);
    for (int t = 1; t < pool.threads; ++t)
        pool.workers.emplace_back(worker_loop, &pool, t);
}

std::shared_ptr<WorkerPool> make_worker_pool(int threads) {
    auto pool = std::make_shared<WorkerPool>();
    start_workers(*pool, threads);
    return pool;
}

WorkerPool::~WorkerPool() {
    if (workers.empty())
        return;
    stop.store(true, std::memory_order_release);
    round.fetch_add(1, std::memory_order_acq_rel);
    round.notify_all();
    for (std::thread& t : workers)
        t.join();
}

void run_blocks(WorkerPool& pool, int n, void (*fn)(const void*, int, int), const void* ctx) {
    const int blocks = std::min(pool.threads, n / kMinBlock);
    if (blocks <= 1) {
        if (n > 0)
            fn(ctx, 0, n);
        return;
    }
    pool.fn = fn;
    pool.ctx = ctx;
    pool.n = n;
    pool.blocks = blocks;
    pool.pending.store(pool.threads - 1, std::memory_order_relaxed);
    pool.round.fetch_add(1, std::memory_order_acq_rel);
    pool.round.notify_all();
    fn(ctx, 0, block_begin(n, blocks, 1));
    int left = pool.pending.load(std::memory_order_acquire);
    for (int i = 0; left != 0 && i < kSpins; ++i) {
        relax();
        left = pool.pending.load(std::memory_order_acquire);
    }
    while (left != 0) {
        pool.pending.wait(left, std::memory_order_acquire);
        left = pool.pending.load(std::memory_order_acquire);
    }
}

}  // namespace hrm
