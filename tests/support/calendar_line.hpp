// The time stamps of the programs' logs: the C library's 24-character
// calendar form, "Tue Dec 22 01:36:56 2026".
#pragma once

#include <string>

bool is_calendar_time(const std::string& t);

// prefix, then a calendar time and nothing else.
bool is_calendar_line(const std::string& line, const std::string& prefix);
