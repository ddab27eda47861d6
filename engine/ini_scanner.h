// The lexical side of the engine's ini parser: cuts ini text into the tokens of PHP's ini format
// in normal mode, the way PHP's own scanner does (longest match, and the same states: a key, the
// key right after "key[index]", a value, a section name, an index, a double-quoted string, a
// "${NAME}"), and counts lines as PHP counts them for its warnings.
#pragma once

#include "engine/ini_lexical.h"
#include "engine/ini_source.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorl_ini
{

enum class TokenKind : unsigned char {
    End,          // the end of the text, or a byte that no token of the state begins with
    EndOfLine,    // a line end or a comment, also where a value ends early
    Section,      // "[" opening a section name
    Label,        // a key
    Offset,       // a key directly followed by "[": an index follows
    BoolTrue,     // true, on, yes in any case
    BoolFalse,    // false, off, no, none in any case
    Null,         // null in any case
    Constant,     // a word: the name of a constant
    Number,       // a number
    String,       // other unquoted text
    Whitespace,   // blanks inside a value
    Raw,          // the text between single quotes
    DollarCurly,  // "${"
    VariableName, // the NAME of "${NAME}"
    QuotedString, // text between double quotes, its escapes not resolved yet
    Character,    // a single character: "=", '"', "]", "}", an operator, or one out of place
};

// Small enough to travel in registers: its length fits 32 bits, since the engine reads no text
// longer than largestText (engine/ini_source.h).
struct Token {
    Token() = default;
    explicit Token(TokenKind kind, std::string_view text = {})
        : kind(kind), length(static_cast<uint32_t>(text.size())), start(text.data())
    {
    }
    static Token single(char c)
    {
        Token token(TokenKind::Character);
        token.character = c;
        return token;
    }

    bool is(char c) const { return kind == TokenKind::Character && character == c; }

    // The key, the piece of text or the name.
    std::string_view text() const { return std::string_view(start, length); }

    TokenKind kind = TokenKind::End;
    char character = '\0'; // for TokenKind::Character
    uint32_t length = 0;
    const char* start = nullptr;
};
static_assert(largestText <= UINT32_MAX, "a token's length fits its field");

// How PHP names the token in a syntax error: "TC_LABEL", "'='", "end of file", ...
std::string describe(const Token& token);

// Hands out the tokens of the text (of at most largestText bytes) one by one. The text begins on
// firstLine of its source: one that begins on the first line begins the source, and a UTF-8
// byte-order mark before it is skipped; one that begins further down keeps such bytes as text.
class Scanner
{
public:
    explicit Scanner(std::string_view text, size_t firstLine = 1);

    Token next();

    // The line of the text that PHP would name in a warning about the last token.
    size_t line() const { return lineNumber; }

private:
    enum class State { Key, AfterIndex, Value, SectionName, Index, DoubleQuotes, VariableName };

    // One function per state.
    Token scanKey();
    Token scanAfterIndex();
    Token scanValue();
    Token scanSectionName();
    Token scanIndex();
    Token scanDoubleQuotes();
    Token scanVariableName();

    // Pieces that several states share.
    Token bracketedText();
    Token unquotedValueText();
    Token rawString(bool inValue);
    Token keyToken(size_t start, size_t length);
    Token keywordToken(Keyword keyword, size_t length);
    Token endOfLine(size_t newline);
    Token comment(size_t semicolon);
    Token character(char c, size_t length);
    Token textUpTo(size_t end, TokenKind kind);
    Token endValue(size_t consumed);
    Token nested(size_t end, State state, Token token);
    void enter(State state);
    void pop();

    bool opensVariable(size_t at) const;
    bool opensIndex(size_t at) const;
    size_t labelLength(size_t at) const;

    std::string_view input;
    size_t position = 0;
    size_t lineNumber = 1;
    // The state where the text is, and a double-quoted string and a variable nested in it.
    static constexpr int maxDepth = 3;
    State states[maxDepth] = {State::Key};
    int depth = 0;
};

} // namespace vorl_ini
