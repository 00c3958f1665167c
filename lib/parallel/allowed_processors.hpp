// The processors this process may run on (sched_getaffinity): a worker
// pool has no more threads than these, so that its own threads never wait
// for a processor behind each other.
#pragma once

namespace hrm {

// At least 1.
int allowed_processors();

}  // namespace hrm
