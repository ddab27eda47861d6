// Checking a log that holds a script's output of many megabytes: the output's bytes are compared
// apart, and the rest of the log, small, is masked and compared as text.
#pragma once

#include <cstddef>
#include <string>

// The most of a script's output that the log takes.
const size_t LOGGED_OUTPUT_BYTES = 64 * 1024 * 1024;
// What the runner may hold at most, whatever a script writes. Under AddressSanitizer, memory
// that the runner frees stays resident in the sanitizer's quarantine (256 MiB by default) for a
// while before it is used again.
#ifdef __SANITIZE_ADDRESS__
const long RUNNER_PEAK_RESIDENT_LIMIT_KIB = (512 + 256) * 1024;
#else
const long RUNNER_PEAK_RESIDENT_LIMIT_KIB = 512 * 1024;
#endif

// The log with its time stamps masked and the output, which must follow the first occurrence of
// lead byte for byte, replaced by "<OUTPUT>"; or a short text saying what is wrong.
std::string withOutputReplaced(const std::string& log, const std::string& lead,
                               const std::string& output);

// The last bytes of a file, at most as many as given; "" when it cannot be read.
std::string tailOfFile(const std::string& path, size_t bytes);
bool endsWith(const std::string& text, const std::string& end);

// A script's output as the tests write it: lines of 64 bytes, each a zero-padded line number,
// a blank, 54 letters (the number's letter of the alphabet) and a newline, so that a lost or
// doubled piece shows.
std::string numberedLines(size_t count);
// PHP code that echoes the first count of those lines, a mebibyte at a time.
std::string numberedLinesPhp(size_t count);
