/*
 * Starts a program without waiting for it, so that a test can act while it runs, and collects its
 * output later. start_program hands back the pid and the parent's two descriptors in a Started,
 * type_into writes to the terminal side, and finish_program drains and closes both descriptors
 * before it reaps the child. Call finish_program once per Started, and type nothing after it.
 * wait_for_lines lets a test follow progress through a file.
 */
#include "terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

Started start_program(const std::filesystem::path& dir, const std::vector<std::string>& argv, bool on_terminal) {
    int out_pipe[2], err_pipe[2] = {-1, -1};
    if (pipe(out_pipe) != 0)
        throw std::runtime_error("pipe failed");
    int master = -1;
    std::string slave_name;
    if (on_terminal) {
        // O_NOCTTY keeps the new terminal from becoming the test process's own. grantpt and
        // unlockpt must succeed before the slave side can be opened.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slave_name = ptsname(master);
    } else if (pipe(err_pipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int null_in = open("/dev/null", O_RDONLY);
        dup2(null_in, 0);
        dup2(out_pipe[1], 1);
        if (on_terminal) {
            setsid();  // a new session, whose controlling terminal the slave becomes
            const int slave = open(slave_name.c_str(), O_RDWR);
            // 125 differs from exec_in's 126 and 127, so the status tells which step failed.
            if (slave < 0)
                _exit(125);
            // This needs a session leader without a controlling terminal, hence setsid first.
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, 2);
            close(slave);
            close(master);
        } else {
            dup2(err_pipe[1], 2);
            close(err_pipe[0]);
            close(err_pipe[1]);
        }
        close(null_in);
        close(out_pipe[0]);
        close(out_pipe[1]);
        exec_in(dir, argv);
    }
    // If the parent kept this write end, finish_program would wait forever for the end of standard
    // output.
    close(out_pipe[1]);
    Started p;
    p.pid = pid;
    p.out_fd = out_pipe[0];
    p.terminal = on_terminal;
    if (on_terminal) {
        p.err_fd = master;
    } else {
        close(err_pipe[1]);
        p.err_fd = err_pipe[0];
    }
    return p;
}

void type_into(const Started& p, const std::string& text) {
    // The terminal handles these bytes as keystrokes: under its default settings "\x03" raises
    // SIGINT in the foreground group. A short write counts as a failure.
    if (!p.terminal || write(p.err_fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot type into the program's terminal");
}

RunResult finish_program(Started& p) {
    RunResult r;
    pollfd fds[2] = {{p.out_fd, POLLIN, 0}, {p.err_fd, POLLIN, 0}};
    int open_reads = 2;
    char buf[65536];
    // Both streams are drained before waitpid, because a program blocked on a full pipe would
    // never exit. Text from a terminal normally has "\r\n" where the program wrote "\n".
    while (open_reads > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
                } else {  // end of the pipe, or EIO once the terminal's last user is gone
                    // Only the local copy becomes -1; p keeps the old descriptor number, which is
                    // no longer valid.
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open_reads;
                }
            }
        }
    }
    int st = 0;
    while (waitpid(p.pid, &st, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    p.pid = -1;
    return r;
}

bool wait_for_lines(const std::filesystem::path& file, int n, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Counting newlines leaves out a last line still being written. A file that does not exist
        // yet reads as empty, so the loop simply tries again.
        if (std::count(text.begin(), text.end(), '\n') >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
