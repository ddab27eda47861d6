// The ini parser: goes through the stream line by line (NUL bytes included, so nothing is read
// past its end) and calls the callback per entry and section.
#include "engine/ini_parser.h"

#include "engine/errors.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <strings.h>

namespace
{

constexpr size_t npos = std::string_view::npos;

struct SyntaxError {
    const char* reason;
};

// Hands the stream's lines to handle, without their newlines and with any NUL bytes, reading
// the stream in chunks so that a large file never sits in memory whole. Stops, giving false, at
// the first line that handle refuses.
template <typename Handle> bool forEachLine(FILE* stream, Handle handle)
{
    char chunk[32768];
    std::string carried;
    size_t count;
    while ((count = fread(chunk, 1, sizeof chunk, stream)) > 0) {
        std::string_view text(chunk, count);
        for (size_t end; (end = text.find('\n')) != npos; text.remove_prefix(end + 1)) {
            if (carried.empty()) {
                if (!handle(text.substr(0, end)))
                    return false;
                continue;
            }
            carried.append(text.substr(0, end));
            if (!handle(std::string_view(carried)))
                return false;
            carried.clear();
        }
        carried.append(text);
    }
    return carried.empty() || handle(std::string_view(carried));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Text up to a ";" comment.
std::string_view uncommented(std::string_view text)
{
    return text.substr(0, text.find(';'));
}

bool isBlankOrComment(std::string_view text)
{
    return trimmed(uncommented(text)).empty();
}

bool equalsIgnoringCase(std::string_view text, const char* word)
{
    return text.size() == strlen(word) && strncasecmp(text.data(), word, text.size()) == 0;
}

std::string_view booleanOrSelf(std::string_view value)
{
    for (const char* truth : {"on", "yes", "true"})
        if (equalsIgnoringCase(value, truth))
            return "1";
    for (const char* falsehood : {"off", "no", "false", "none"})
        if (equalsIgnoringCase(value, falsehood))
            return std::string_view();
    return value;
}

// The value after "=": quoted (taken literally) or unquoted (trimmed, booleans translated).
std::string_view parseValue(std::string_view text)
{
    const std::string_view unblanked = trimmed(text);
    if (unblanked.empty() || unblanked.front() != '"') {
        const std::string_view value = trimmed(uncommented(text));
        if (value.find('"') != npos)
            throw SyntaxError{"unexpected '\"' in a value"};
        return booleanOrSelf(value);
    }
    const size_t end = unblanked.find('"', 1);
    if (end == npos)
        throw SyntaxError{"unterminated quoted value"};
    if (!isBlankOrComment(unblanked.substr(end + 1)))
        throw SyntaxError{"unexpected text after a quoted value"};
    return unblanked.substr(1, end - 1);
}

vorl_value stringValue(const std::string& text)
{
    vorl_value value{};
    value.value.str.val = const_cast<char*>(text.c_str());
    value.value.str.len = static_cast<int32_t>(text.size());
    value.type = VORL_IS_STRING;
    return value;
}

// Lines are looked at in place; only the operands handed to the callback are copied, into two
// NUL-terminated buffers that every event reuses.
class LineParser
{
public:
    LineParser(vorl_ini_parser_cb_t callback, void* argument)
        : callback(callback), argument(argument)
    {
    }

    void parse(std::string_view line)
    {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\0') != npos)
            throw SyntaxError{"unexpected NUL byte"};
        if (isBlankOrComment(line))
            return;
        const std::string_view content = trimmed(line);
        if (content[0] == '[')
            parseSection(content);
        else
            parseEntry(line);
    }

private:
    void parseSection(std::string_view content)
    {
        const size_t end = content.find(']');
        if (end == npos)
            throw SyntaxError{"unterminated section name"};
        if (!isBlankOrComment(content.substr(end + 1)))
            throw SyntaxError{"unexpected text after a section name"};
        report(trimmed(content.substr(1, end - 1)), nullptr, VORL_INI_PARSER_SECTION);
    }

    void parseEntry(std::string_view line)
    {
        const size_t equals = line.find('=');
        const std::string_view key =
            trimmed(equals == npos ? uncommented(line) : line.substr(0, equals));
        if (key.empty())
            throw SyntaxError{"missing key before '='"};
        const auto isDelimiter = [](char c) {
            return c == '"' || c == ';' || c == '[' || c == ']';
        };
        if (std::any_of(key.begin(), key.end(), isDelimiter))
            throw SyntaxError{"unexpected character in a key"};
        if (equals == npos) {
            report(key, nullptr, VORL_INI_PARSER_ENTRY);
            return;
        }
        const std::string_view value = parseValue(line.substr(equals + 1));
        report(key, &value, VORL_INI_PARSER_ENTRY);
    }

    // The second operand is NULL when the event carries none.
    void report(std::string_view first, const std::string_view* second, int kind)
    {
        firstText.assign(first);
        vorl_value key = stringValue(firstText);
        if (!second) {
            callback(&key, nullptr, nullptr, kind, argument);
            return;
        }
        secondText.assign(*second);
        vorl_value value = stringValue(secondText);
        callback(&key, &value, nullptr, kind, argument);
    }

    vorl_ini_parser_cb_t callback;
    void* argument;
    std::string firstText;
    std::string secondText;
};

// The stream of the handle, opened when the handle holds only a path; NULL when it cannot be.
FILE* streamOf(vorl_file_handle* file)
{
    if (file->type == VORL_HANDLE_FP)
        return file->handle.fp;
    if (file->type == VORL_HANDLE_FILENAME && file->filename)
        return fopen(file->filename, "r");
    return nullptr;
}

} // namespace

extern "C" int vorl_parse_ini_file(vorl_file_handle* file, int, int, vorl_ini_parser_cb_t callback,
                                   void* argument)
{
    FILE* stream = streamOf(file);
    if (!stream)
        return -1;
    LineParser parser(callback, argument);
    int lineNumber = 0;
    const bool parsed = forEachLine(stream, [&](std::string_view line) {
        ++lineNumber;
        try {
            parser.parse(line);
            return true;
        } catch (const SyntaxError& error) {
            vorl_error(E_WARNING, "syntax error, %s in %s on line %d", error.reason,
                       file->filename ? file->filename : "Unknown", lineNumber);
            return false;
        }
    });
    fclose(stream);
    file->handle.fp = nullptr;
    return parsed ? 0 : -1;
}
