// The processors this process may run on (sched_getaffinity): the worker
// pool wakes no more threads than these, so that its own threads never wait
// for a processor behind each other; which thread runs which chunk is all
// it changes.
#pragma once

namespace hrm {

// At least 1.
int allowed_processors();

}  // namespace hrm
