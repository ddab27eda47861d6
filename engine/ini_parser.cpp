// The ini parser: reads the whole stream (NUL bytes included, so nothing is read past its end),
// then goes through it line by line and calls the callback per entry and section.
#include "engine/ini_parser.h"

#include "engine/errors.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <strings.h>

namespace
{

constexpr const char* blanks = " \t";

struct SyntaxError {
    const char* reason;
};

std::string readAll(FILE* stream)
{
    std::string content;
    char chunk[8192];
    size_t count;
    while ((count = fread(chunk, 1, sizeof chunk, stream)) > 0)
        content.append(chunk, count);
    return content;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Text up to a ";" comment.
std::string uncommented(const std::string& text)
{
    return text.substr(0, text.find(';'));
}

bool isBlankOrComment(const std::string& text)
{
    return uncommented(text).find_first_not_of(blanks) == std::string::npos;
}

std::string booleanOrSelf(const std::string& value)
{
    for (const char* truth : {"on", "yes", "true"})
        if (strcasecmp(value.c_str(), truth) == 0)
            return "1";
    for (const char* falsehood : {"off", "no", "false", "none"})
        if (strcasecmp(value.c_str(), falsehood) == 0)
            return std::string();
    return value;
}

// The value after "=": quoted (taken literally) or unquoted (trimmed, booleans translated).
std::string parseValue(const std::string& text)
{
    const size_t start = text.find_first_not_of(blanks);
    if (start == std::string::npos || text[start] != '"') {
        const std::string value = trimmed(uncommented(text));
        if (value.find('"') != std::string::npos)
            throw SyntaxError{"unexpected '\"' in a value"};
        return booleanOrSelf(value);
    }
    const size_t end = text.find('"', start + 1);
    if (end == std::string::npos)
        throw SyntaxError{"unterminated quoted value"};
    if (!isBlankOrComment(text.substr(end + 1)))
        throw SyntaxError{"unexpected text after a quoted value"};
    return text.substr(start + 1, end - start - 1);
}

vorl_value stringValue(const std::string& text)
{
    vorl_value value{};
    value.value.str.val = const_cast<char*>(text.c_str());
    value.value.str.len = static_cast<int32_t>(text.size());
    value.type = VORL_IS_STRING;
    return value;
}

class LineParser
{
public:
    LineParser(vorl_ini_parser_cb_t callback, void* argument)
        : callback(callback), argument(argument)
    {
    }

    void parse(std::string line)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find('\0') != std::string::npos)
            throw SyntaxError{"unexpected NUL byte"};
        if (isBlankOrComment(line))
            return;
        const std::string content = trimmed(line);
        if (content[0] == '[')
            parseSection(content);
        else
            parseEntry(line);
    }

private:
    void parseSection(const std::string& content)
    {
        const size_t end = content.find(']');
        if (end == std::string::npos)
            throw SyntaxError{"unterminated section name"};
        if (!isBlankOrComment(content.substr(end + 1)))
            throw SyntaxError{"unexpected text after a section name"};
        report(trimmed(content.substr(1, end - 1)), nullptr, VORL_INI_PARSER_SECTION);
    }

    void parseEntry(const std::string& line)
    {
        const size_t equals = line.find('=');
        const std::string key =
            trimmed(equals == std::string::npos ? uncommented(line) : line.substr(0, equals));
        if (key.empty())
            throw SyntaxError{"missing key before '='"};
        if (key.find_first_of("\";[]") != std::string::npos)
            throw SyntaxError{"unexpected character in a key"};
        if (equals == std::string::npos) {
            report(key, nullptr, VORL_INI_PARSER_ENTRY);
            return;
        }
        const std::string value = parseValue(line.substr(equals + 1));
        report(key, &value, VORL_INI_PARSER_ENTRY);
    }

    // The second operand is NULL when the event carries none.
    void report(const std::string& first, const std::string* second, int kind)
    {
        vorl_value key = stringValue(first);
        if (!second) {
            callback(&key, nullptr, nullptr, kind, argument);
            return;
        }
        vorl_value value = stringValue(*second);
        callback(&key, &value, nullptr, kind, argument);
    }

    vorl_ini_parser_cb_t callback;
    void* argument;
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
    const std::string content = readAll(stream);
    fclose(stream);
    file->handle.fp = nullptr;

    LineParser parser(callback, argument);
    int lineNumber = 0;
    for (size_t start = 0; start < content.size();) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        ++lineNumber;
        try {
            parser.parse(content.substr(start, end - start));
        } catch (const SyntaxError& error) {
            vorl_error(E_WARNING, "syntax error, %s in %s on line %d", error.reason,
                       file->filename ? file->filename : "Unknown", lineNumber);
            return -1;
        }
        start = end + 1;
    }
    return 0;
}
