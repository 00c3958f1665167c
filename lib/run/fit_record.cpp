#include "fit_record.hpp"

#include <csignal>
#include <nlohmann/json.hpp>

#include "run_record.hpp"
#include "utf8.hpp"

namespace hrm {

std::string fit_record_json(const FitRecord& r) {
    nlohmann::ordered_json j;
    j["program"] = r.program;
    j["version"] = r.version;
    std::vector<std::string> line;
    for (const std::string& word : r.command_line)
        line.push_back(utf8_or_escapes(word));  // a file name may hold any byte
    j["command_line"] = line;
    j["seed"] = r.seed;
    j["first_chain"] = r.first_chain;
    j["chains"] = r.chain_folders.size();
    j["chain_folders"] = r.chain_folders;
    j["threads"] = r.threads;
    j["start_time"] = utc_time(r.start_time);
    j["end_time"] = utc_time(r.end_time);
    j["sweeps_planned"] = r.sweeps_planned;
    j["sweeps_done"] = r.sweeps_done;
    if (r.interrupted_by == 0)
        j["interrupted_by"] = nullptr;
    else
        j["interrupted_by"] = r.interrupted_by == SIGINT ? "SIGINT" : "SIGTERM";
    // Every string is UTF-8 (the command line's words escaped above); replace
    // keeps a stray byte from throwing all the same.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void write_fit_record(OutFile& out, const FitRecord& r) { put(out, fit_record_json(r)); }

}  // namespace hrm
