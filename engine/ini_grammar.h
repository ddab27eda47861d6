// The grammar of PHP's ini format in normal mode, over the scanner's tokens, with what PHP 8.2
// computes while it parses: statements ("key = value", "[section]", "key[index] = value", a bare
// key), a value's text joined from unquoted text, 'single-quoted' and "double-quoted" strings
// (the escapes \" \\ \$ resolved) and ${NAME} (the php.ini directive NAME, else the environment
// variable NAME, else empty), constants put in place of their names in values and indexes (not
// in section names or quotes), the expressions | & ^ ~ ! and ( ) over a value's operands, and a
// whole value of true/on/yes in any case read as "1", of false/off/no/none/null as "".
//
// Every statement's event goes to the callback as soon as PHP's parser would deliver it, so that
// an entry that a syntax error follows is delivered before the error exactly when PHP delivers
// it. An error ends the parse, with PHP's message: "syntax error, unexpected X" (and what PHP
// says it expected, where it says so), or "memory exhausted" where expressions nest deeper than
// PHP's parser stack holds.
#pragma once

#include "engine/ini_parser.h"
#include "engine/ini_parser_stack.h"
#include "engine/ini_scanner.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorl_ini
{

struct ParseError {
    std::string message;
};

class Parser
{
public:
    // firstLine: the line of its source on which the text begins (see Scanner).
    Parser(std::string_view text, vorl_ini_parser_cb_t callback, void* argument,
           size_t firstLine = 1);

    // Reads every statement; throws ParseError at the first error.
    void parse();

    // The line that PHP names in a warning about the last token read.
    size_t line() const { return scanner.line(); }

private:
    // A prefix operator or an opening parenthesis that waits for its operand, or a binary
    // operator with its left operand, and the place on PHP's parser stack where the result of its
    // rule will stand.
    struct PendingOperator {
        char op;
        size_t place;
        std::string left;
    };

    Token readValue(int kind);
    Token readExpression(Token token, std::string& value);
    Token readText(Token token, bool expandConstants, std::string& out);
    void readBracketed(bool expandConstants, std::string& out);
    inline void appendPiece(const Token& token, bool expandConstants, std::string& out);
    void readDoubleQuoted(std::string& out);
    void readVariable(std::string& out);
    void deliver(int kind, bool withValue, bool withIndex);

    Scanner scanner;
    ParserStack stack;
    vorl_ini_parser_cb_t callback;
    void* argument;
    // The operands of the event being read, reused from event to event.
    std::string first;
    std::string second;
    std::string third;
    std::vector<PendingOperator> pending;
};

// Parses the text, which begins on firstLine of its source, with a Parser; its error is reported
// through vorl_error as PHP's warning, naming the source and the line ("... in NAME on line N").
// False after an error.
bool parseReportingErrors(std::string_view text, const char* name, vorl_ini_parser_cb_t callback,
                          void* argument, size_t firstLine = 1);

} // namespace vorl_ini
