/*
 * Runs a program with pipes on its standard streams, gathers its output and status, and offers the
 * file and text helpers that tests use on the results. run_program forks, exec_in replaces the
 * child, and the parent serves the pipes from one poll loop until both outputs have ended and the
 * input is written or refused. A descriptor set to -1 marks a finished stream, which poll then
 * skips.
 */
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

void exec_in(const std::filesystem::path& dir, const std::vector<std::string>& argv) {
    if (chdir(dir.c_str()) != 0)
        _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null. The other pointers borrow from argv,
    // which stays alive until the process is replaced.
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers that the
    // child copied from the test process.
    _exit(127);
}

RunResult run_program(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                      const std::string& input) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // The copy of in_pipe[1] matters most: while the child held it, its own standard input
        // could never reach end of file.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        exec_in(dir, argv);
    }
    // The parent must drop its copies of the write ends, or the reads below would never see the
    // end of the output.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // A child may exit without reading its input. With SIGPIPE ignored, write then returns -1
    // instead of killing the test process; the setting stays in force after the return.
    signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    // Closing at once gives the child an immediate end of file, and -1 keeps the loop from waiting
    // on this pipe.
    if (input.empty()) {
        close(in_pipe[1]);
        in_pipe[1] = -1;
    }
    RunResult r;
    pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_pipe[1], POLLOUT, 0}};
    int open_reads = 2;
    char buf[65536];
    while (open_reads > 0 || fds[2].fd >= 0) {
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP can arrive with data still in the pipe, so a stream is closed only when read
            // returns no more bytes.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
                const ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open_reads;
                }
            }
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            if (n <= 0 || written == input.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
    }
    int st = 0;
    waitpid(pid, &st, 0);
    // A child killed by signal 9 gives 137, the value a shell would report.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

ScratchDir::ScratchDir() {
    // mkdtemp overwrites the X's in place, so the name needs a writable string and is copied to
    // path only afterwards.
    std::string templ = (std::filesystem::temp_directory_path() / "gradex-test-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = templ;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code form reports a failed removal through ec rather than throwing from a
    // destructor.
    std::filesystem::remove_all(path, ec);
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\n\nb\n" gives "a", "" and "b": inner empty lines stay, the final newline adds none, and
    // empty text gives no lines.
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

std::string run_record_draws(const std::string& json) {
    std::string out;
    for (const std::string& line : split_lines(json))
        if (line.rfind("  \"command_line\"", 0) != 0 && line.rfind("  \"start_time\"", 0) != 0 &&
            line.rfind("  \"end_time\"", 0) != 0)
            out += line + "\n";
    return out;
}

std::vector<std::string> split_on(const std::string& line, char sep) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // "a,,b" split at ',' gives three fields, and "a," gives "a" and "". An empty line still gives
    // one empty field.
    for (;;) {
        const std::size_t p = line.find(sep, start);
        if (p == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, p - start));
        start = p + 1;
    }
}

long children_peak_resident_kb() {
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    // Linux counts ru_maxrss in KiB, and only children already waited for are included.
    return use.ru_maxrss;
}
