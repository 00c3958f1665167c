// Running the programs in scratch folders from tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct RunResult {
    int status = -1;   // exit status, or 128 + signal number
    std::string out;   // standard output
    std::string err;   // standard error
};

// In a forked child: runs argv[0] (a path) with the given arguments in
// folder dir in place of the child; status 126 when dir cannot be entered,
// 127 when the program cannot be run.
[[noreturn]] void exec_in(const std::filesystem::path& dir, const std::vector<std::string>& argv);

// Runs argv[0] (a path) with the given arguments in folder dir, feeding
// input to its standard input, and waits for it.
RunResult run_program(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                      const std::string& input = "");

// The largest resident size, in KiB, that any finished child of this test
// process reached (each test runs in a process of its own).
long children_peak_resident_kb();

// A fresh empty folder below the system's temporary folder, removed with
// everything in it when the object goes away.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& text);
// The lines of a text, without their newlines; a last line without a
// newline counts as a line.
std::vector<std::string> split_lines(const std::string& text);
// The fields of a line separated by one character (empty fields kept).
std::vector<std::string> split_on(const std::string& line, char sep);
// A run.json without what names the run rather than its draws: the command
// line (which holds --threads, for one) and the clock times.
std::string run_record_draws(const std::string& json);
