// Running a program in the background, with its standard error on a pseudo-
// terminal when asked, so that tests can see the progress line, type Ctrl-C
// or send a signal while it runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.hpp"

struct Started {
    pid_t pid = -1;
    int out_fd = -1;       // the read end of standard output's pipe
    int err_fd = -1;       // standard error: a pipe, or the terminal's master side
    bool terminal = false;
};

// Starts argv[0] (a path) in dir. With on_terminal, standard error is a new
// pseudo-terminal that is also the program's controlling terminal (a
// Ctrl-C typed into it interrupts the program); standard output is a pipe
// either way, and standard input is empty.
Started start_program(const std::filesystem::path& dir, const std::vector<std::string>& argv, bool on_terminal);
// Types text into the terminal of a program started on_terminal.
void type_into(const Started& p, const std::string& text);
// Waits for the program and collects what it wrote.
RunResult finish_program(Started& p);
// Waits until the file has at least n lines, or the time runs out (false).
bool wait_for_lines(const std::filesystem::path& file, int n, double seconds = 60.0);
