#include "table_memory.hpp"

#include "available_memory.hpp"
#include "cli.hpp"

namespace hrm {

namespace {

// The program, its libraries and its small tables, beside the count-sized
// tables: what a run of the smallest counts takes, rounded up.
constexpr double kProgramBytes = 16.0 * 1024 * 1024;

}  // namespace

double run_memory_limit(std::optional<std::int64_t> max_memory_mb) {
    if (max_memory_mb)
        return static_cast<double>(*max_memory_mb) * 1024.0 * 1024.0;
    // Read once: a check after the data is read must not count the data's
    // own tables against the run a second time.
    static const double available = available_memory_bytes();
    return available;
}

void require_run_memory(const char* program, std::initializer_list<TableBytes> tables, double limit,
                        bool limit_from_option) {
    double total = kProgramBytes;
    const TableBytes* largest = nullptr;
    for (const TableBytes& t : tables) {
        total += t.bytes;
        if (largest == nullptr || t.bytes > largest->bytes)
            largest = &t;
    }
    if (total <= limit)
        return;
    fail(program, kExitBadArgument,
         "the run needs " + gib_text(total) + " for its tables (the most for " + largest->what + "); " +
             gib_text(limit) + (limit_from_option ? " is the --max-memory limit" : " is available (--max-memory MB sets the limit)"));
}

}  // namespace hrm
