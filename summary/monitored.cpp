#include "monitored.hpp"

#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

namespace summary {

const std::vector<int>& fixed_monitored(Estimator e) {
    static const std::vector<int> ratermode = {419, 394, 285, 367, 51};
    static const std::vector<int> mixed = {0, 1, 13, 3796, 128};
    return e == Estimator::ratermode ? ratermode : mixed;
}

bool read_monitored(const std::string& dir, Estimator e, std::vector<int>& monitored, bool& listed,
                    std::string& message) {
    const std::string path = !dir.empty() && dir.back() == '/' ? dir + "monitored.out" : dir + "/monitored.out";
    listed = ::access(path.c_str(), F_OK) == 0;
    if (!listed) {
        monitored = fixed_monitored(e);
        return true;
    }
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        message = path + ": cannot be read (the examinees of theta.out)";
        return false;
    }
    monitored.clear();
    std::set<int> seen;
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
        if (w.size() > 10 || w.find_first_not_of("0123456789") != std::string::npos || std::stol(w) > 2147483647L ||
            !seen.insert(static_cast<int>(std::stol(w))).second) {
            message = path + ": line 1: \"" + w.substr(0, 40) + "\" is not an examinee index listed once";
            return false;
        }
        monitored.push_back(static_cast<int>(std::stol(w)));
    }
    if (monitored.empty()) {
        message = path + ": line 1: no examinee index";
        return false;
    }
    return true;
}

}  // namespace summary
