#include "worker_pool.hpp"

#include <algorithm>

namespace hrm {

namespace {

// A round is short (tens of microseconds on the benchmark sets), so a waiting
// thread first spins (kPauses pauses, then yields) before it sleeps.
constexpr int kSpins = 4000;
constexpr int kPauses = 64;

// Fewer indices than this to a chunk are not worth a claim; a few chunks a
// thread let the others take over from one that is not running.
constexpr int kMinChunk = 16;
constexpr int kChunksPerThread = 4;

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

inline std::uint64_t unclaimed(std::uint64_t word) { return word & 0xFFFFFFFFu; }

// Wakes every sleeper after a change the sleepers wait for was stored. Taking
// the lock orders the change before any sleeper's last look at it.
void wake_sleepers(WorkerPool& pool) {
    if (pool.sleepers.load(std::memory_order_seq_cst) == 0)
        return;
    { std::lock_guard<std::mutex> hold(pool.sleep); }
    pool.wake.notify_all();
}

// Spins, then sleeps, until done() holds.
template <typename Done>
void wait_until(WorkerPool& pool, const Done& done) {
    for (int i = 0; i < kSpins; ++i) {
        if (done())
            return;
        // After a short spin, yield: on a machine with more runnable threads
        // than processors, the thread being waited for may need this one's.
        if (i < kPauses)
            relax();
        else
            std::this_thread::yield();
    }
    std::unique_lock<std::mutex> hold(pool.sleep);
    pool.sleepers.fetch_add(1, std::memory_order_seq_cst);
    pool.wake.wait(hold, done);
    pool.sleepers.fetch_sub(1, std::memory_order_seq_cst);
}

// Claims and runs chunks of the current round until none is left. A claim is
// a decrement of the unclaimed count in the word this thread last read, so
// it fails when the round has moved on; the job's fields are read only after
// a claim, while its round cannot end.
void run_chunks(WorkerPool& pool, std::uint64_t word) {
    while (unclaimed(word) != 0) {
        if (!pool.claim.compare_exchange_weak(word, word - 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        const int chunks = pool.chunks;
        const int chunk = chunks - static_cast<int>(unclaimed(word));
        pool.fn(pool.ctx, chunk_begin(pool.n, chunks, chunk), chunk_begin(pool.n, chunks, chunk + 1));
        // After this count the round may end and the job change: nothing of
        // it is read from here on.
        if (pool.done.fetch_add(1, std::memory_order_seq_cst) + 1 == chunks)
            wake_sleepers(pool);
        word = pool.claim.load(std::memory_order_acquire);
    }
}

void worker_loop(WorkerPool* pool) {
    std::uint64_t seen = pool->claim.load(std::memory_order_acquire);
    for (;;) {
        wait_until(*pool, [&] {
            return pool->claim.load(std::memory_order_seq_cst) != seen || pool->stop.load(std::memory_order_seq_cst);
        });
        if (pool->stop.load(std::memory_order_acquire))
            return;
        const std::uint64_t now = pool->claim.load(std::memory_order_acquire);
        run_chunks(*pool, now);
        // The word with nothing left to claim; a round begun meanwhile is
        // seen as a change (the stopping word may be taken for this one, so
        // the wait looks at stop as well).
        seen = pool->claim.load(std::memory_order_acquire);
        if (unclaimed(seen) != 0)
            seen = now;
    }
}

}  // namespace

void start_workers(WorkerPool& pool, int threads) {
    pool.threads = std::max(threads, 1);
    for (int t = 1; t < pool.threads; ++t)
        pool.workers.emplace_back(worker_loop, &pool);
}

std::shared_ptr<WorkerPool> make_worker_pool(int threads) {
    auto pool = std::make_shared<WorkerPool>();
    start_workers(*pool, threads);
    return pool;
}

WorkerPool::~WorkerPool() {
    if (workers.empty())
        return;
    stop.store(true, std::memory_order_seq_cst);
    claim.fetch_add(std::uint64_t{1} << 32, std::memory_order_seq_cst);
    { std::lock_guard<std::mutex> hold(sleep); }
    wake.notify_all();
    for (std::thread& t : workers)
        t.join();
}

void run_blocks(WorkerPool& pool, int n, void (*fn)(const void*, int, int), const void* ctx) {
    const int chunks = std::min(pool.threads * kChunksPerThread, n / kMinChunk);
    if (pool.workers.empty() || chunks <= 1) {
        if (n > 0)
            fn(ctx, 0, n);
        return;
    }
    // Every chunk of the last round is done and none is claimable: no thread
    // reads the job now.
    pool.fn = fn;
    pool.ctx = ctx;
    pool.n = n;
    pool.chunks = chunks;
    pool.done.store(0, std::memory_order_relaxed);
    const std::uint64_t round = (pool.claim.load(std::memory_order_relaxed) >> 32) + 1;
    const std::uint64_t word = round << 32 | static_cast<std::uint64_t>(chunks);
    pool.claim.store(word, std::memory_order_seq_cst);
    wake_sleepers(pool);
    run_chunks(pool, word);
    wait_until(pool, [&] { return pool.done.load(std::memory_order_seq_cst) == chunks; });
}

}  // namespace hrm
