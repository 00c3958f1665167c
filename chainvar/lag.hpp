// The autocorrelation lag: the first command-line argument, or an integer
// typed after a prompt on standard input.
#pragma once

#include <string>

// Reads an integer from the start of text the way formatted stream input
// does: leading blanks, an optional sign, digits, the rest left unread
// ("3abc" gives 3). False when no integer starts the text or it is out of
// the range of int.
bool read_stream_int(const std::string& text, int& value);

// The lag from argv[1] by strtol rules (text without leading digits gives
// 0), or, with no argument, from standard input after the prompt
// "input autocorrelation lag     ". A negative lag or one that cannot be
// read ends the run with status 2.
int obtain_lag(const char* program, int argc, char** argv);
