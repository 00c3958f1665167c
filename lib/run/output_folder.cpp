/*
 * Checks a run's output folder without changing the disk, and creates it in a separate step that
 * allows for changes in between.
 */
#include "output_folder.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli.hpp"

namespace hrm {

namespace {

// The folder DIR would be made in ("." for a bare name).
std::string parent_of(const std::string& dir) {
    std::filesystem::path p(dir);
    // The parent of "a/b/" is "a/b", so the trailing slash is dropped first and the next step
    // gives "a". The root has no relative path, which ends the loop there.
    while (p.has_relative_path() && !p.has_filename())  // "a/b/" names b
        p = p.parent_path();
    const std::filesystem::path parent = p.parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

void check_output_folder(const char* program, const std::string& dir) {
    if (dir.empty())
        fail(program, kExitBadArgument, "--out DIR: the folder name is empty");
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            fail(program, kExitBadArgument, "--out DIR: " + dir + " exists and is not a folder");
        return;
    }
    const std::string parent = parent_of(dir);
    if (!is_directory(parent))
        fail(program, kExitBadArgument,
             "--out DIR: " + dir + ": the folder " + parent + " does not exist (only the last folder is made)");
}

void make_output_folder(const char* program, const std::string& dir) {
    // A folder that already exists is accepted, but EEXIST alone does not prove that, as a plain
    // file of that name gives it too.
    if (::mkdir(dir.c_str(), 0777) != 0 && !(errno == EEXIST && is_directory(dir)))
        fail(program, kExitOutputOpen, dir + ": cannot create the folder: " + std::strerror(errno));
}

std::string output_path(const std::string& dir, const char* name) { return dir + "/" + name; }

}  // namespace hrm
