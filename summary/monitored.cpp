/*
 * Finds which examinees the columns of theta.out belong to. A missing monitored.out selects the
 * fixed five; one that is there must parse completely, since a bad word on its first line ends the
 * read with an error.
 */
#include "monitored.hpp"

#include <set>
#include <sstream>

#include "cli.hpp"
#include "printable.hpp"
#include "small_file.hpp"

namespace summary {

const std::vector<int>& fixed_monitored(Estimator e) {
    static const std::vector<int> ratermode = {419, 394, 285, 367, 51};
    static const std::vector<int> mixed = {0, 1, 13, 3796, 128};
    return e == Estimator::ratermode ? ratermode : mixed;
}

int read_monitored(const std::string& dir, Estimator e, std::vector<int>& monitored, bool& listed,
                   std::string& message) {
    const std::string path = !dir.empty() && dir.back() == '/' ? dir + "monitored.out" : dir + "/monitored.out";
    const SmallFile f = read_small_file(path, kMaxMonitored, "list of the examinees of theta.out");
    listed = f.found;
    if (!listed) {
        monitored = fixed_monitored(e);
        return 0;
    }
    if (f.status != 0) {
        message = f.message;
        return f.status;
    }
    // Later lines are ignored; without a newline, find gives npos and the whole text is taken.
    const std::string line = f.text.substr(0, f.text.find('\n'));
    monitored.clear();
    std::set<int> seen;
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
        // The order of the tests matters: ten digits at most, and nothing but digits, keep
        // std::stol within a 64-bit long; then 2147483648 is refused before the cast to int, and
        // insert fails on a repeat such as 07 after 7.
        if (w.size() > 10 || w.find_first_not_of("0123456789") != std::string::npos || std::stol(w) > 2147483647L ||
            !seen.insert(static_cast<int>(std::stol(w))).second) {
            message = path + ": line 1: " + hrm::quoted_start(w, 40) + " is not an examinee index listed once";
            return hrm::kExitInputData;
        }
        monitored.push_back(static_cast<int>(std::stol(w)));
    }
    if (monitored.empty()) {
        message = path + ": line 1: no examinee index";
        return hrm::kExitInputData;
    }
    return 0;
}

}  // namespace summary
