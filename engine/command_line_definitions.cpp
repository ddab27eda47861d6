// -d definitions made into ini text, line by line.
#include "engine/command_line_definitions.h"

namespace vorl_ini
{

namespace
{

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether PHP's command line takes the value as it is: one that begins with a letter or a digit,
// a quote of either kind, or nothing.
bool keptAsWritten(const std::string& value)
{
    return value.empty() || isAsciiLetterOrDigit(value[0]) || value[0] == '"' || value[0] == '\'';
}

} // namespace

std::string definitionsAsIniText(const std::vector<std::string>& definitions)
{
    std::string text;
    for (const std::string& definition : definitions) {
        const size_t equals = definition.find('=');
        if (equals == std::string::npos) {
            text += definition + "=1\n";
            continue;
        }
        const std::string value = definition.substr(equals + 1);
        if (keptAsWritten(value))
            text += definition + "\n";
        else
            text += definition.substr(0, equals + 1) + "\"" + value + "\"\n";
    }
    return text;
}

} // namespace vorl_ini
