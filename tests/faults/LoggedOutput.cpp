// Large outputs in a log: written by PHP, expected by the tests, found apart from the log's text.
#include "tests/faults/LoggedOutput.h"

#include "tests/common/LogText.h"

#include <cstdio>

namespace
{

// Each line is 8 digits, a blank, 54 letters and a newline, so the 10 in numberedLines is the
// digits, blank and newline.
const size_t LINE_LENGTH = 64;

} // namespace

std::string withOutputReplaced(const std::string& log, const std::string& lead,
                               const std::string& output)
{
    // Only the first occurrence counts; the output is compared byte for byte, and only the small
    // rest of the log is masked.
    const size_t at = log.find(lead);
    if (at == std::string::npos)
        return "no line holds \"" + lead + "\"";
    const size_t start = at + lead.size();
    // compare clamps its count at the end of the log, so a log shorter than the output differs.
    if (log.compare(start, output.size(), output) != 0)
        return "the output in the log differs from what the script wrote";
    return maskTimestamps(log.substr(0, start)) + "<OUTPUT>" +
           maskTimestamps(log.substr(start + output.size()));
}

std::string tailOfFile(const std::string& path, size_t bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return std::string();
    std::string tail(bytes, '\0');
    fseeko(file, 0, SEEK_END);
    const off_t size = ftello(file);
    // The read starts bytes before the end, or at 0 for a shorter file; the fread count trims the
    // result, so a 40-byte file read for 64 yields 40.
    fseeko(file, size > off_t(bytes) ? size - off_t(bytes) : 0, SEEK_SET);
    tail.resize(fread(&tail[0], 1, bytes, file));
    fclose(file);
    return tail;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string numberedLines(size_t count)
{
    std::string text;
    text.reserve(count * LINE_LENGTH);
    char number[32];
    for (size_t i = 0; i < count; ++i) {
        // For i = 27 this gives "00000027 " followed by 54 'b's, since 27 % 26 is 1.
        snprintf(number, sizeof number, "%08zu ", i);
        text += number + std::string(LINE_LENGTH - 10, char('a' + i % 26)) + "\n";
    }
    return text;
}

std::string numberedLinesPhp(size_t count)
{
    // The PHP builds the same lines as numberedLines; since 1048576 is a multiple of 64, the block
    // reaches it exactly after 16384 lines and is echoed, and the last echo writes the remainder.
    return "$letters = [];\n"
           "for ($c = 0; $c < 26; $c++) $letters[] = str_repeat(chr(97 + $c), 54);\n"
           "$block = '';\n"
           "for ($i = 0; $i < " +
           std::to_string(count) +
           "; $i++) {\n"
           "    $block .= sprintf(\"%08d %s\\n\", $i, $letters[$i % 26]);\n"
           "    if (strlen($block) == 1048576) { echo $block; $block = ''; }\n"
           "}\n"
           "echo $block;\n";
}
