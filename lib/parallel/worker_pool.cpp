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

// Runs the chunk that the claim of `word` (the word before the decrement)
// took, and counts it finished.
void run_claimed(WorkerPool& pool, std::uint64_t word) {
    const int chunks = pool.chunks;
    const int chunk = chunks - static_cast<int>(unclaimed(word));
    pool.fn(pool.ctx, chunk_begin(pool.n, chunks, chunk), chunk_begin(pool.n, chunks, chunk + 1));
    pool.finished[chunk].store(static_cast<std::uint32_t>(word >> 32), std::memory_order_release);
    // After this count the round may end and the job change: nothing of
    // it is read from here on.
    if (pool.done.fetch_add(1, std::memory_order_seq_cst) + 1 == chunks)
        wake_sleepers(pool);
}

// Claims and runs chunks of the current round until none is left. A claim is
// a decrement of the unclaimed count in the word this thread last read, so
// it fails when the round has moved on; the job's fields are read only after
// a claim, while its round cannot end.
void run_chunks(WorkerPool& pool, std::uint64_t word) {
    while (unclaimed(word) != 0) {
        if (!pool.claim.compare_exchange_weak(word, word - 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        run_claimed(pool, word);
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
    const int most = pool.threads * kChunksPerThread;
    pool.finished = std::make_unique<std::atomic<std::uint32_t>[]>(static_cast<std::size_t>(most));
    for (int c = 0; c < most; ++c)
        pool.finished[c].store(0, std::memory_order_relaxed);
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

namespace {

int chunk_count(const WorkerPool& pool, int n) { return std::min(pool.threads * kChunksPerThread, n / kMinChunk); }

// Opens a round of `chunks` chunks of fn on [0, n); returns its claim word.
std::uint64_t begin_round(WorkerPool& pool, int n, int chunks, void (*fn)(const void*, int, int), const void* ctx) {
    // Every chunk of the last round is done and none is claimable: no thread
    // reads the job now.
    pool.fn = fn;
    pool.ctx = ctx;
    pool.n = n;
    pool.chunks = chunks;
    pool.done.store(0, std::memory_order_relaxed);
    std::uint64_t round = ((pool.claim.load(std::memory_order_relaxed) >> 32) + 1) & 0xFFFFFFFFu;
    if (round == 0)  // what no chunk has finished in
        round = 1;
    const std::uint64_t word = round << 32 | static_cast<std::uint64_t>(chunks);
    pool.claim.store(word, std::memory_order_seq_cst);
    wake_sleepers(pool);
    return word;
}

void end_round(WorkerPool& pool, int chunks) {
    wait_until(pool, [&] { return pool.done.load(std::memory_order_seq_cst) == chunks; });
}

}  // namespace

void run_blocks(WorkerPool& pool, int n, void (*fn)(const void*, int, int), const void* ctx) {
    const int chunks = chunk_count(pool, n);
    if (pool.workers.empty() || chunks <= 1) {
        if (n > 0)
            fn(ctx, 0, n);
        return;
    }
    run_chunks(pool, begin_round(pool, n, chunks, fn, ctx));
    end_round(pool, chunks);
}

void run_blocks_in_order(WorkerPool& pool, int n, void (*fn)(const void*, int, int), const void* ctx,
                         void (*after)(const void*, int, int), const void* actx) {
    const int chunks = chunk_count(pool, n);
    if (pool.workers.empty() || chunks <= 1) {
        if (n > 0) {
            fn(ctx, 0, n);
            after(actx, 0, n);
        }
        return;
    }
    const std::uint64_t word = begin_round(pool, n, chunks, fn, ctx);
    const std::uint32_t round = static_cast<std::uint32_t>(word >> 32);
    int next = 0;  // the next chunk for after
    int idle = 0;
    while (next < chunks) {
        if (pool.finished[next].load(std::memory_order_acquire) == round) {
            after(actx, chunk_begin(n, chunks, next), chunk_begin(n, chunks, next + 1));
            ++next;
            idle = 0;
            continue;
        }
        std::uint64_t now = pool.claim.load(std::memory_order_acquire);
        if (unclaimed(now) != 0) {
            if (pool.claim.compare_exchange_weak(now, now - 1, std::memory_order_acq_rel, std::memory_order_acquire))
                run_claimed(pool, now);
            continue;
        }
        // Every chunk is claimed and the next is still running elsewhere.
        if (++idle < kSpins) {
            if (idle < kPauses)
                relax();
            else
                std::this_thread::yield();
            continue;
        }
        end_round(pool, chunks);  // then every chunk is finished
    }
    end_round(pool, chunks);
}

}  // namespace hrm
