/*
 * Reads and writes whole files in binary mode, and masks log time stamps so lines can be compared
 * exactly. readLog is readFile followed by maskTimestamps. A file that cannot be opened reads as
 * empty, but writeFile throws.
 */
#include "tests/common/LogText.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out << content;
}

std::string maskTimestamps(const std::string& text)
{
    // The regex is compiled once. The optional group also masks stamps with milliseconds, such as
    // "01.02.2003 04:05:06.789".
    static const std::regex stamp(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d(\.\d{3})?)");
    return std::regex_replace(text, stamp, "<TS>");
}

std::string readLog(const std::string& path)
{
    return maskTimestamps(readFile(path));
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline. A final line without a newline is still returned, and an empty
    // text gives no lines.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
