// The API-compatibility file check. The input is the API number (4 bytes), the extension's
// name (a length byte and the bytes) and then the file's content. The check's result must agree
// with a plain reading of the same content, made here from the file format alone.
#include "engine/configuration.h"
#include "host/host_checks.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct Setup {
    Setup() { vorl_configuration_set("vorl.api_compatibility", file.c_str()); }

    TempDir dir;
    const std::string file = dir.file("API_compat.txt");
};

// A record is read from at most this many characters of a line; the rest of a longer line is
// read as a line of its own.
const size_t RECORD_CHARACTERS = 510;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The lines of the content as records are read from it: cut after each newline and after every
// RECORD_CHARACTERS characters, and each ending at its first NUL.
std::vector<std::string> recordLines(const std::string& content)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        end = end == std::string::npos ? content.size() : end + 1;
        if (end - start > RECORD_CHARACTERS)
            end = start + RECORD_CHARACTERS;
        const std::string line = content.substr(start, end - start);
        lines.push_back(line.substr(0, line.find('\0')));
        start = end;
    }
    return lines;
}

// A decimal number after blanks, with an optional sign, held to the range of a long.
bool readNumber(const std::string& line, size_t& at, long& number)
{
    while (at < line.size() && isBlank(line[at]))
        ++at;
    const size_t start = at;
    if (at < line.size() && (line[at] == '+' || line[at] == '-'))
        ++at;
    const size_t digits = at;
    while (at < line.size() && isDigit(line[at]))
        ++at;
    if (at == digits)
        return false;
    number = strtol(line.substr(start, at - start).c_str(), nullptr, 10);
    return true;
}

// A word (the characters up to the next blank) after blanks, then three numbers.
bool readRecord(const std::string& line, std::string& word, long numbers[3])
{
    size_t at = 0;
    while (at < line.size() && isBlank(line[at]))
        ++at;
    const size_t start = at;
    while (at < line.size() && !isBlank(line[at]))
        ++at;
    if (at == start)
        return false;
    word = line.substr(start, at - start);
    for (int n = 0; n < 3; ++n)
        if (!readNumber(line, at, numbers[n]))
            return false;
    return true;
}

// The last record about the name and the API number decides; the numbers compare as unsigned
// 64-bit values.
int plainReading(const std::string& content, const std::string& name, uint32_t api)
{
    int result = -1;
    for (const std::string& line : recordLines(content)) {
        std::string word;
        long numbers[3];
        if (!readRecord(line, word, numbers) || word != name ||
            static_cast<uint64_t>(numbers[0]) != api)
            continue;
        const bool inRange =
            api >= static_cast<uint64_t>(numbers[1]) && api <= static_cast<uint64_t>(numbers[2]);
        result = inRange ? 0 : -1;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    FuzzInput input(data, size);
    const auto api = input.number<uint32_t>();
    const std::string name = input.text();
    const std::string content = input.rest();
    writeFile(setup.file, content);
    if (vorl_check_api_no(name.c_str(), nullptr, api) != plainReading(content, name, api))
        abort();
    return 0;
}
