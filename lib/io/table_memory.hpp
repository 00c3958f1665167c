// Memory a run's tables will take, judged from the counts of its command
// line before any table is allocated, against what the run may have.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace hrm {

// One of a run's count-sized tables: its bytes, computed in floating point
// from the counts so that no size can overflow.
struct TableBytes {
    double bytes;
    const char* what;
};

// The most a run may take: --max-memory MB when given, else what
// available_memory_bytes() reported at the first call.
double run_memory_limit(std::optional<std::int64_t> max_memory_mb);

// Refuses (status 2) a run whose tables together, with 16 MiB for the
// program itself, need more than limit bytes, naming what it needs, its largest table and the limit:
// "the run needs 2.31 GiB for its tables (the most for <what>); 0.95 GiB is
// available (--max-memory MB sets the limit)".
void require_run_memory(const char* program, std::initializer_list<TableBytes> tables, double limit,
                        bool limit_from_option);

}  // namespace hrm
