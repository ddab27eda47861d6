// Getting the whole text of an ini file for the engine's parser: a regular file opened by its path
// without ever waiting (a FIFO would wait for a writer), or the rest of a stream that a caller
// opened. What cannot be had whole is a failure with its reason, never a shorter text: a file that
// cannot be opened, is no regular file, fails part-way, is longer than the engine's values can
// hold (2147483647 bytes, their lengths being 32-bit) or does not fit in memory.
#pragma once

#include <cstdio>
#include <string>

namespace vorl_ini
{

// The largest text, and value, that the engine handles.
constexpr size_t largestText = 2147483647;

// The stream of the regular file at path, or nullptr with the reason in failure ("cannot open
// PATH: REASON").
FILE* openRegularFile(const char* path, std::string& failure);

// What is left of the stream, into text; false with the reason in failure ("cannot read NAME:
// REASON"), text then being of no use.
bool readWholeStream(FILE* stream, const char* name, std::string& text, std::string& failure);

} // namespace vorl_ini
