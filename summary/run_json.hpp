// The adaptation length that an estimator's run record (run.json in its
// output folder) holds: the sweeps at the start of the chain that tuned the
// proposals and are no draws of the posterior.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace summary {

// A larger run.json is refused unread: the estimators' records are a few
// hundred bytes plus the command line.
inline constexpr std::size_t kMaxRunJson = std::size_t{16} << 20;

struct RecordedAdaptation {
    int status = 0;       // 0, or an exit status of lib/cli.hpp
    std::string message;  // why, one line without the program name
    long sweeps = 0;      // "adaptation_sweeps"; 0 when null, absent, or no run.json
};

// The record's text parsed as JSON: an object whose member
// "adaptation_sweeps", when present, is null or a whole number of sweeps.
// path names the file in messages.
RecordedAdaptation adaptation_of(const std::string& path, std::string_view text);

// The adaptation length of the run.json at path; none when it does not exist.
RecordedAdaptation read_adaptation(const std::string& path);

}  // namespace summary
