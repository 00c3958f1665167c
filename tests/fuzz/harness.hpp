// What the fuzz targets share: refusals that return to the target instead
// of ending the process, the sizes line in front of each input, and a
// scratch folder for the files a reader opens by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The harness's fail() throws this; the target catches it, so every input
// the program would refuse ends its run inside the fuzzer like any other.
struct Refused {
    int status;
    std::string message;
};

// The input of a target: a first line of integers (the sizes a command line
// would give), then the bytes of the file or files.
struct SizedInput {
    std::vector<long> sizes;
    std::string rest;
};

// Splits data into its sizes line and the rest. False when the first line
// holds anything but blank-separated decimal integers, or more than
// max_sizes of them.
bool split_sizes(const std::uint8_t* data, std::size_t size, std::size_t max_sizes, SizedInput& input);

// The category counts sizes[2 .. 2 + nquest) into ncat and their largest
// into maxncat; false when one is outside 2..max.
bool category_counts(const std::vector<long>& sizes, long nquest, long max, std::vector<int>& ncat, int& maxncat);

// Makes a fresh folder under /dev/shm (else /tmp) the working directory,
// once per process, so that readers of fixed file names read the target's.
void enter_scratch_folder();

// Writes bytes to a file of the working directory, replacing it.
void put_file(const char* name, const std::string& bytes);

// Stops the fuzzer with a report (abort) when a property fails.
void require(bool ok, const char* property, const std::string& detail);

// A refusal must be one line: no newline inside the message.
void require_one_line(const Refused& r);

// gradex-summary's readers quote what a file holds through printable() where
// the message is made: a message of theirs is one line of printable bytes.
void require_printable_line(const std::string& message);
