#include "input_size.hpp"

#include <sys/stat.h>

namespace hrm {

bool file_may_hold(const std::string& path, double count) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    // Three numbers need at least 5 bytes, as in "1 2 3"; a count of 0 fits any file.
    return count <= 0 || static_cast<double>(st.st_size) >= 2.0 * count - 1.0;
}

}  // namespace hrm
