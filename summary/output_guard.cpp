/*
 * Compares each output path with the files the chains are read from and with the outputs before
 * it, and reports the first clash. Identity is taken both from the resolved path and from device
 * and inode, because outputs not yet created have no inode to compare and a hard link has a
 * different path. Nothing is opened or written here.
 */
#include "output_guard.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "cli.hpp"

namespace summary {

namespace {

struct FileId {
    std::string path;             // as the user would read it
    std::filesystem::path where;  // the path made absolute, links resolved as far as it exists
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
};

FileId file_id(std::string path) {
    FileId id;
    std::error_code ec;
    id.where = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    // Without a resolved path, the given text with . and .. folded still catches equal spellings.
    if (ec)
        id.where = std::filesystem::path(path).lexically_normal();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        id.exists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
    }
    id.path = std::move(path);
    return id;
}

// Files that do not exist all carry dev and ino 0 and would match each other, hence both exists
// tests.
bool same_file(const FileId& a, const FileId& b) {
    return a.where == b.where || (a.exists && b.exists && a.dev == b.dev && a.ino == b.ino);
}

}  // namespace

ReadResult check_outputs(const std::vector<NamedOutput>& outputs, const std::vector<std::string>& dirs) {
    std::vector<FileId> inputs;
    for (const std::string& d : dirs)
        for (const std::string& f : chain_files())
            inputs.push_back(file_id(!d.empty() && d.back() == '/' ? d + f : d + "/" + f));
    std::vector<FileId> written;
    ReadResult r;
    for (const NamedOutput& o : outputs) {
        FileId id = file_id(o.path);
        for (const FileId& in : inputs)
            if (in.exists && same_file(id, in)) {
                r.status = hrm::kExitBadArgument;
                r.message = std::string(o.option) + ": " + o.path + " would overwrite the input " + in.path;
                return r;
            }
        // written[k] belongs to outputs[k], as each output that gets past the checks adds one
        // entry.
        for (std::size_t k = 0; k < written.size(); ++k)
            if (same_file(id, written[k])) {
                r.status = hrm::kExitBadArgument;
                r.message = std::string(o.option) + ": " + o.path + " would overwrite the " + outputs[k].option;
                return r;
            }
        written.push_back(std::move(id));
    }
    return r;
}

}  // namespace summary
