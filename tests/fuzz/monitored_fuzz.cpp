// gradex-summary's reader of monitored.out: the whole input is the file.
// Every input gives the examinees of theta.out or one line of refusal with
// status 4; an accepted list is distinct indices 0 or more, and reads back
// the same from the line the estimators would write for it.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "harness.hpp"
#include "monitored.hpp"

using namespace summary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    put_file("monitored.out", std::string(reinterpret_cast<const char*>(data), size));
    std::vector<int> monitored;
    bool listed = false;
    std::string message;
    const int status = read_monitored(".", Estimator::mixed, monitored, listed, message);
    require(listed, "a folder's monitored.out is read", "");
    if (status != 0) {
        require(status == 4, "a bad file gives status 4", message);
        require_printable_line(message);
        return 0;
    }
    require(!monitored.empty(), "an accepted list names an examinee", "");
    require(std::set<int>(monitored.begin(), monitored.end()).size() == monitored.size(),
            "each examinee listed once", "");
    std::string line;
    for (std::size_t i = 0; i < monitored.size(); ++i) {
        require(monitored[i] >= 0, "an index is 0 or more", std::to_string(monitored[i]));
        line += (i == 0 ? "" : " ") + std::to_string(monitored[i]);
    }
    put_file("monitored.out", line + "\n");
    std::vector<int> again;
    const int status_again = read_monitored(".", Estimator::mixed, again, listed, message);
    require(status_again == 0 && again == monitored, "the list reads back as written", message);
    return 0;
}
