// The ini parser: reads the stream whole and goes through its statements token by token, in the
// order and with the look-ahead of PHP's parser, so that an entry that a syntax error cuts short
// is delivered before the error exactly when PHP delivers it.
#include "engine/ini_parser.h"

#include "engine/configuration.h"
#include "engine/errors.h"
#include "engine/ini_scanner.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace
{

using vorl_ini::Token;
using vorl_ini::TokenKind;

struct SyntaxError {
    std::string message; // "syntax error, unexpected X" and what was expected, when PHP says it
};

SyntaxError unexpected(const Token& token, const char* expecting = nullptr)
{
    std::string message = "syntax error, unexpected " + vorl_ini::describe(token);
    if (expecting)
        message += std::string(", expecting ") + expecting;
    return SyntaxError{message};
}

bool isCharacter(const Token& token, char c)
{
    return token.kind == TokenKind::Character && token.character == c;
}

// A token that begins or continues a text: unquoted text, 'single-quoted' text, a double-quoted
// string or a variable.
bool beginsText(const Token& token)
{
    switch (token.kind) {
    case TokenKind::Constant:
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::Whitespace:
    case TokenKind::Raw:
    case TokenKind::DollarCurly:
        return true;
    default:
        return isCharacter(token, '"');
    }
}

// The text of a double-quoted string with \" \\ and \$ resolved; other backslashes stay.
void appendUnescaped(std::string_view text, std::string& out)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char escaped = text[++i];
            if (escaped != '"' && escaped != '\\' && escaped != '$')
                out += '\\';
            out += escaped;
        } else {
            out += text[i];
        }
    }
}

// ${NAME}: the php.ini directive, else the environment variable, else nothing.
void appendVariable(const std::string& name, std::string& out)
{
    vorl_value directive;
    if (vorl_get_configuration_directive(name.c_str(), static_cast<unsigned int>(name.size() + 1),
                                         &directive) == 0) {
        out.append(directive.value.str.val, static_cast<size_t>(directive.value.str.len));
        return;
    }
    if (const char* environment = getenv(name.c_str()))
        out += environment;
}

vorl_value stringValue(const std::string& text)
{
    vorl_value value{};
    value.value.str.val = const_cast<char*>(text.c_str());
    value.value.str.len = static_cast<int32_t>(text.size());
    value.type = VORL_IS_STRING;
    return value;
}

class Parser
{
public:
    Parser(std::string_view text, vorl_ini_parser_cb_t callback, void* argument)
        : scanner(text), callback(callback), argument(argument)
    {
    }

    // Reads every statement; throws SyntaxError at the first error.
    void parse()
    {
        Token token = scanner.next();
        for (;;) {
            switch (token.kind) {
            case TokenKind::End:
                return;
            case TokenKind::EndOfLine:
                token = scanner.next();
                break;
            case TokenKind::Section:
                readBracketed(first);
                deliver(VORL_INI_PARSER_SECTION, false, false);
                token = scanner.next();
                break;
            case TokenKind::Label:
                first.assign(token.text());
                token = scanner.next();
                if (isCharacter(token, '='))
                    token = readValue(VORL_INI_PARSER_ENTRY);
                else
                    deliver(VORL_INI_PARSER_ENTRY, false, false);
                break;
            case TokenKind::Offset:
                first.assign(token.text());
                readBracketed(third);
                token = scanner.next();
                if (!isCharacter(token, '='))
                    throw unexpected(token, "'='");
                token = readValue(VORL_INI_PARSER_POP_ENTRY);
                break;
            default:
                throw unexpected(token);
            }
        }
    }

    int line() const { return scanner.line(); }

private:
    // The value after "=", delivered as an event of the kind; returns the token after it, which
    // begins the next statement.
    Token readValue(int kind)
    {
        second.clear();
        Token token = scanner.next();
        switch (token.kind) {
        case TokenKind::EndOfLine:
            break;
        case TokenKind::BoolTrue:
            second = "1";
            token = scanner.next();
            break;
        case TokenKind::BoolFalse:
        case TokenKind::Null:
            token = scanner.next();
            break;
        default:
            if (!beginsText(token))
                throw unexpected(token);
            do {
                appendText(token, second);
                token = scanner.next();
            } while (beginsText(token));
        }
        deliver(kind, true, kind == VORL_INI_PARSER_POP_ENTRY);
        return token;
    }

    // A section name or an index, up to its "]", into out.
    void readBracketed(std::string& out)
    {
        out.clear();
        for (Token token = scanner.next(); !isCharacter(token, ']'); token = scanner.next()) {
            if (!beginsText(token))
                throw unexpected(token, "']'");
            appendText(token, out);
        }
    }

    void appendText(const Token& token, std::string& out)
    {
        if (token.kind == TokenKind::DollarCurly)
            readVariable(out);
        else if (isCharacter(token, '"'))
            readDoubleQuoted(out);
        else
            out.append(token.text());
    }

    void readDoubleQuoted(std::string& out)
    {
        for (Token token = scanner.next(); !isCharacter(token, '"'); token = scanner.next()) {
            if (token.kind == TokenKind::QuotedString)
                appendUnescaped(token.text(), out);
            else if (token.kind == TokenKind::DollarCurly)
                readVariable(out);
            else
                throw unexpected(token, "TC_DOLLAR_CURLY or TC_QUOTED_STRING or '\"'");
        }
    }

    void readVariable(std::string& out)
    {
        const Token name = scanner.next();
        if (name.kind != TokenKind::VariableName)
            throw unexpected(name, "TC_VARNAME");
        const std::string nameText(name.text());
        const Token close = scanner.next();
        if (!isCharacter(close, '}'))
            throw unexpected(close, "'}'");
        appendVariable(nameText, out);
    }

    void deliver(int kind, bool withValue, bool withIndex)
    {
        vorl_value key = stringValue(first);
        vorl_value value = stringValue(second);
        vorl_value index = stringValue(third);
        callback(&key, withValue ? &value : nullptr, withIndex ? &index : nullptr, kind, argument);
    }

    vorl_ini::Scanner scanner;
    vorl_ini_parser_cb_t callback;
    void* argument;
    // The operands of the event being read, reused from event to event.
    std::string first;
    std::string second;
    std::string third;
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

// What is left of the stream, read in one go when it is a regular file.
std::string contentsOf(FILE* stream)
{
    std::string contents;
    struct stat status;
    if (fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        contents.resize(static_cast<size_t>(status.st_size));
        contents.resize(fread(contents.data(), 1, contents.size(), stream));
    }
    char chunk[16384];
    for (size_t count; (count = fread(chunk, 1, sizeof chunk, stream)) > 0;)
        contents.append(chunk, count);
    return contents;
}

} // namespace

extern "C" int vorl_parse_ini_file(vorl_file_handle* file, int, int, vorl_ini_parser_cb_t callback,
                                   void* argument)
{
    FILE* stream = streamOf(file);
    if (!stream)
        return -1;
    const std::string contents = contentsOf(stream);
    fclose(stream);
    file->handle.fp = nullptr;
    Parser parser(contents, callback, argument);
    try {
        parser.parse();
        return 0;
    } catch (const SyntaxError& error) {
        vorl_error(E_WARNING, "%s in %s on line %d", error.message.c_str(),
                   file->filename ? file->filename : "Unknown", parser.line());
        return -1;
    }
}
