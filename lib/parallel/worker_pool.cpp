#include "worker_pool.hpp"

#include <algorithm>

#include "allowed_processors.hpp"
#include "pool_wait.hpp"

namespace hrm {

namespace {

// Fewer indices than this to a chunk are not worth a claim; a few chunks a
// thread let the others take over from one that is not running.
constexpr int kMinChunk = 16;
constexpr int kChunksPerThread = 4;

inline std::uint64_t unclaimed(std::uint64_t word) { return word & 0xFFFFFFFFu; }

// Tells the workers of a change they wait for (a new claim word, stop),
// after it was stored, waking one sleeper, or all of them. A worker counts
// itself a sleeper before it last looks at the claim word, so one that is
// not woken sees the change.
void ring_bell(WorkerPool& pool, bool all) {
    pool.bell.fetch_add(1, std::memory_order_seq_cst);
    if (pool.sleepers.load(std::memory_order_seq_cst) > 0) {
        if (all)
            wake_word(pool.bell);
        else
            wake_one_on_word(pool.bell);
    }
}

// A worker: spins (when `spin`), then sleeps, until the claim word is no
// longer seen or the pool stops.
void wait_for_round(WorkerPool& pool, std::uint64_t seen, bool spin) {
    auto changed = [&] {
        return pool.claim.load(std::memory_order_seq_cst) != seen || pool.stop.load(std::memory_order_seq_cst);
    };
    if (spin ? spin_until(changed) : changed())
        return;
    for (;;) {
        pool.sleepers.fetch_add(1, std::memory_order_seq_cst);
        const std::uint32_t bell = pool.bell.load(std::memory_order_seq_cst);
        const bool go = changed();
        if (!go)
            sleep_on_word(pool.bell, bell);
        pool.sleepers.fetch_sub(1, std::memory_order_seq_cst);
        if (go || changed())
            return;
    }
}

// The caller: spins, then sleeps on the count of chunks done, until ready()
// holds (every chunk done, or the next one of an in-order round).
template <typename Ready>
void wait_for_chunks(WorkerPool& pool, const Ready& ready) {
    if (spin_until(ready))
        return;
    for (;;) {
        pool.caller_asleep.store(true, std::memory_order_seq_cst);
        const std::uint32_t done = pool.done.load(std::memory_order_seq_cst);
        const bool go = ready();
        if (!go)
            sleep_on_word(pool.done, done);
        pool.caller_asleep.store(false, std::memory_order_seq_cst);
        if (go || ready())
            return;
    }
}

// Runs the chunk that the claim of `word` (the word before the decrement)
// took, and counts it finished.
void run_claimed(WorkerPool& pool, std::uint64_t word) {
    const int chunks = pool.chunks;
    const int chunk = chunks - static_cast<int>(unclaimed(word));
    pool.fn(pool.ctx, chunk_begin(pool.n, chunks, chunk), chunk_begin(pool.n, chunks, chunk + 1));
    pool.finished[chunk].store(static_cast<std::uint32_t>(word >> 32), std::memory_order_release);
    // After this count the round may end and the job change: nothing of
    // it is read from here on. A caller asleep waits for this count (the
    // last chunk, or the next one in order).
    pool.done.fetch_add(1, std::memory_order_seq_cst);
    if (pool.caller_asleep.load(std::memory_order_seq_cst))
        wake_word(pool.done);
}

// Claims and runs chunks of the current round until none is left. A claim is
// a decrement of the unclaimed count in the word this thread last read, so
// it fails when the round has moved on; the job's fields are read only after
// a claim, while its round cannot end.
// Returns the number of chunks this thread ran. Its first claim wakes one
// more worker while chunks are left, so a round wakes workers one by one
// only as long as there is work for them.
int run_chunks(WorkerPool& pool, std::uint64_t word) {
    int ran = 0;
    while (unclaimed(word) != 0) {
        if (!pool.claim.compare_exchange_weak(word, word - 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        if (ran++ == 0 && unclaimed(word) > 1)
            ring_bell(pool, false);
        run_claimed(pool, word);
        word = pool.claim.load(std::memory_order_acquire);
    }
    return ran;
}

void worker_loop(WorkerPool* pool) {
    std::uint64_t seen = pool->claim.load(std::memory_order_acquire);
    // A worker that found nothing left to claim in a round is not needed
    // (more threads than the rounds keep busy, or than free cores): it
    // sleeps at once until it is woken.
    bool spin = true;
    for (;;) {
        wait_for_round(*pool, seen, spin);
        if (pool->stop.load(std::memory_order_acquire))
            return;
        const std::uint64_t now = pool->claim.load(std::memory_order_acquire);
        spin = run_chunks(*pool, now) > 0;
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
    pool.threads = std::clamp(threads, 1, allowed_processors());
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
    ring_bell(*this, true);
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
    ring_bell(pool, false);
    return word;
}

void end_round(WorkerPool& pool, int chunks) {
    wait_for_chunks(pool, [&] { return pool.done.load(std::memory_order_seq_cst) == static_cast<std::uint32_t>(chunks); });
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
    auto next_done = [&] { return pool.finished[next].load(std::memory_order_acquire) == round; };
    while (next < chunks) {
        if (next_done()) {
            after(actx, chunk_begin(n, chunks, next), chunk_begin(n, chunks, next + 1));
            ++next;
            continue;
        }
        std::uint64_t now = pool.claim.load(std::memory_order_acquire);
        if (unclaimed(now) != 0) {
            if (pool.claim.compare_exchange_weak(now, now - 1, std::memory_order_acq_rel, std::memory_order_acquire))
                run_claimed(pool, now);
            continue;
        }
        // Every chunk is claimed and the next is still running elsewhere.
        wait_for_chunks(pool, next_done);
    }
    end_round(pool, chunks);
}

}  // namespace hrm
