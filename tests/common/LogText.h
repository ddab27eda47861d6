// Reading files and log output in tests. Log lines are compared byte for byte, with the header's
// time stamp ("dd.MM.yyyy hh:mm:ss") replaced by "<TS>" first.
#pragma once

#include <string>
#include <vector>

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// Every "dd.MM.yyyy hh:mm:ss" (with optional ".zzz") time stamp becomes "<TS>".
std::string maskTimestamps(const std::string& text);

// The file's content with its time stamps masked.
std::string readLog(const std::string& path);

// The lines of a text, without their newlines.
std::vector<std::string> splitLines(const std::string& text);
