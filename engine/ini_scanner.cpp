// The ini scanner: each state looks at the text from the current position and takes the longest
// token that PHP's scanner would take there, preferring PHP's earlier rule on a tie.
#include "engine/ini_scanner.h"

#include <algorithm>
#include <string>

namespace vorl_ini
{

namespace
{

enum : unsigned char {
    LabelByte = 1,   // may stand in a key or a variable name
    ValueByte = 2,   // may stand in an unquoted value
    SectionByte = 4, // may stand in an unquoted section name or index
};

struct ByteClasses {
    unsigned char bits[256] = {};

    constexpr ByteClasses()
    {
        for (unsigned char& b : bits)
            b = LabelByte | ValueByte | SectionByte;
        clear("=\n\r\t;&|^$~(){}!\"[", LabelByte);
        clear("$= \t\n\r;&|^~()!\"'", ValueByte);
        bits[0] &= ~ValueByte;
        clear("$\n\r;\"']\\", SectionByte);
    }

    constexpr void clear(std::string_view bytes, unsigned char flag)
    {
        for (char c : bytes)
            bits[static_cast<unsigned char>(c)] &= ~flag;
    }

    constexpr bool is(char c, unsigned char flag) const
    {
        return bits[static_cast<unsigned char>(c)] & flag;
    }
};

constexpr ByteClasses byteClasses;

struct Keyword {
    std::string_view word;
    TokenKind kind;
};

constexpr Keyword keywords[] = {
    {"true", TokenKind::BoolTrue},   {"on", TokenKind::BoolTrue},   {"yes", TokenKind::BoolTrue},
    {"false", TokenKind::BoolFalse}, {"off", TokenKind::BoolFalse}, {"no", TokenKind::BoolFalse},
    {"none", TokenKind::BoolFalse},  {"null", TokenKind::Null},
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isNewline(char c)
{
    return c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isWordByte(char c)
{
    return isWordStart(c) || isDigit(c);
}

// The keyword that the word is, compared without case; nullptr when it is none.
const Keyword* keywordNamed(std::string_view word)
{
    if (word.size() < 2 || word.size() > 5)
        return nullptr;
    for (const Keyword& keyword : keywords) {
        if (keyword.word.size() != word.size())
            continue;
        size_t i = 0;
        while (i < word.size() && (static_cast<unsigned char>(word[i]) | 0x20) == keyword.word[i])
            ++i;
        if (i == word.size())
            return &keyword;
    }
    return nullptr;
}

size_t digitsAt(std::string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - at;
}

// The longest number at the start: -?[0-9]+, [0-9]*.[0-9]+ or [0-9]+.[0-9]*.
size_t numberLength(std::string_view text)
{
    const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t integer = digitsAt(text, sign);
    const size_t whole = integer ? sign + integer : 0;
    const size_t before = digitsAt(text, 0);
    if (before >= text.size() || text[before] != '.')
        return whole;
    const size_t after = digitsAt(text, before + 1);
    const size_t decimal = before + after > 0 ? before + 1 + after : 0;
    return std::max(whole, decimal);
}

size_t wordLength(std::string_view text)
{
    if (text.empty() || !isWordStart(text[0]))
        return 0;
    size_t end = 1;
    while (end < text.size() && isWordByte(text[end]))
        ++end;
    return end;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::End:
        return "end of file";
    case TokenKind::EndOfLine:
        return "END_OF_LINE";
    case TokenKind::Section:
        return "TC_SECTION";
    case TokenKind::Label:
        return "TC_LABEL";
    case TokenKind::Offset:
        return "TC_OFFSET";
    case TokenKind::BoolTrue:
        return "BOOL_TRUE";
    case TokenKind::BoolFalse:
        return "BOOL_FALSE";
    case TokenKind::Null:
        return "NULL_NULL";
    case TokenKind::Constant:
        return "TC_CONSTANT";
    case TokenKind::Number:
        return "TC_NUMBER";
    case TokenKind::String:
        return "TC_STRING";
    case TokenKind::Whitespace:
        return "TC_WHITESPACE";
    case TokenKind::Raw:
        return "TC_RAW";
    case TokenKind::DollarCurly:
        return "TC_DOLLAR_CURLY";
    case TokenKind::VariableName:
        return "TC_VARNAME";
    case TokenKind::QuotedString:
        return "TC_QUOTED_STRING";
    case TokenKind::Character:
        break;
    }
    return std::string("'") + token.character + "'";
}

Scanner::Scanner(std::string_view text) : input(text)
{
    if (input.substr(0, 3) == "\xEF\xBB\xBF")
        position = 3;
}

Token Scanner::next()
{
    switch (states[depth]) {
    case State::Key:
        return scanKey();
    case State::Value:
        return scanValue();
    case State::SectionName:
        return scanSectionName();
    case State::Index:
        return scanIndex();
    case State::DoubleQuotes:
        return scanDoubleQuotes();
    case State::VariableName:
        break;
    }
    return scanVariableName();
}

// Where a statement begins: a key, "[", a line end or a comment. Blanks before a key are skipped,
// but a run of spaces directly followed by "[" is an empty key with an index, as in PHP.
Token Scanner::scanKey()
{
    while (position < input.size()) {
        const char c = input[position];
        if (isBlank(c)) {
            const size_t blanks = blanksFrom(position);
            const size_t after = position + blanks;
            if (after < input.size()) {
                if (isNewline(input[after]))
                    return endOfLine(after);
                if (input[after] == ';')
                    return comment(after);
                if (input[after] == '=') {
                    position = after;
                    return character('=', 1 + blanksFrom(after + 1));
                }
            }
            const size_t label = labelLength(position);
            if (label == std::string_view::npos)
                return Token{};
            if (label > blanks ||
                (position + label < input.size() && input[position + label] == '['))
                return keyToken(position, label);
            position = after;
            continue;
        }
        if (c == '[') {
            ++position;
            enter(State::SectionName);
            return Token(TokenKind::Section);
        }
        if (isNewline(c))
            return endOfLine(position);
        if (c == ';')
            return comment(position);
        if (c == '=')
            return character('=', 1 + blanksFrom(position + 1));
        if (!byteClasses.is(c, LabelByte))
            return character(c, 1);
        const size_t label = labelLength(position);
        if (label == std::string_view::npos)
            return Token{};
        const bool indexed = position + label < input.size() && input[position + label] == '[';
        // A keyword as a key is the keyword's token (a syntax error), as in PHP.
        const Keyword* keyword =
            indexed ? nullptr : keywordNamed(trimmed(input.substr(position, label)));
        if (keyword) {
            position += keyword->word.size() + blanksFrom(position + keyword->word.size());
            return Token(keyword->kind);
        }
        return keyToken(position, label);
    }
    return Token{};
}

// A key of the given length at start, with its blanks trimmed: an offset when "[" follows.
Token Scanner::keyToken(size_t start, size_t length)
{
    const std::string_view key = trimmed(input.substr(start, length));
    position = start + length;
    if (position < input.size() && input[position] == '[') {
        position += 1 + blanksFrom(position + 1);
        enter(State::Index);
        return Token(TokenKind::Offset, key);
    }
    return Token(TokenKind::Label, key);
}

// After "=": text, quoted strings and variables up to the line end, a comment, or a byte that
// ends a value early ("=", a NUL byte, an empty pair of single quotes, a "$" before a NUL byte or
// the end). A value also ends at the end of the text.
Token Scanner::scanValue()
{
    if (position >= input.size()) {
        enter(State::Key);
        return Token(TokenKind::EndOfLine);
    }
    const char c = input[position];
    if (isBlank(c)) {
        const size_t after = position + blanksFrom(position);
        if (after < input.size()) {
            if (isNewline(input[after]))
                return endOfLine(after);
            if (input[after] == ';')
                return comment(after);
            if (input[after] == '"')
                return nested(after + 1, State::DoubleQuotes, Token::single('"'));
        }
        return textUpTo(after, TokenKind::Whitespace);
    }
    switch (c) {
    case '\n':
    case '\r':
        return endOfLine(position);
    case ';':
        return comment(position);
    case '=':
        enter(State::Key);
        return Token(TokenKind::EndOfLine);
    case '\0':
        ++position;
        enter(State::Key);
        return Token(TokenKind::EndOfLine);
    case '"':
        return nested(position + 1, State::DoubleQuotes, Token::single('"'));
    case '\'':
        return rawString(true);
    case '$':
        if (opensVariable(position))
            return nested(position + 2, State::VariableName, Token(TokenKind::DollarCurly));
        if (position + 1 == input.size() || input[position + 1] == '\0') {
            ++position;
            enter(State::Key);
            return Token(TokenKind::EndOfLine);
        }
        return valuePiece();
    case '&':
    case '|':
    case '^':
    case '~':
    case '(':
    case ')':
    case '!':
        return character(c, 1 + blanksFrom(position + 1));
    default:
        return valuePiece();
    }
}

// Unquoted text of a value: a keyword (with the blanks after it) when the whole text is one, else
// a word, a number or other text; the end when the text runs past the end.
Token Scanner::valuePiece()
{
    const size_t length = runLength(position, ValueByte, false);
    if (length == std::string_view::npos)
        return Token{};
    const std::string_view text = input.substr(position, length);
    if (const Keyword* keyword = keywordNamed(text)) {
        position += length + blanksFrom(position + length);
        return Token(keyword->kind);
    }
    TokenKind kind = TokenKind::String;
    if (wordLength(text) == length)
        kind = TokenKind::Constant;
    else if (numberLength(text) == length)
        kind = TokenKind::Number;
    return textUpTo(position + length, kind);
}

// Between "[" and "]": text (a backslash keeps the byte after it), quoted strings and variables.
// The "]" takes the blanks and one line end after it, and PHP counts a line for it either way.
Token Scanner::scanSectionName()
{
    if (position >= input.size())
        return Token{};
    const char c = input[position];
    if (c == ']') {
        position += 1 + blanksFrom(position + 1);
        if (position < input.size() && isNewline(input[position]))
            position += newlineLength(position);
        ++lineNumber;
        enter(State::Key);
        return Token::single(']');
    }
    const size_t blanks = blanksFrom(position);
    if (position + blanks < input.size() && input[position + blanks] == '"')
        return nested(position + blanks + 1, State::DoubleQuotes, Token::single('"'));
    return bracketedText();
}

// Between "key[" and "]": as a section name, but blanks before the "]" are dropped and the "]"
// takes nothing after it.
Token Scanner::scanIndex()
{
    if (position >= input.size())
        return Token{};
    const size_t blanks = blanksFrom(position);
    if (position + blanks < input.size()) {
        const char c = input[position + blanks];
        if (c == ']') {
            position += blanks + 1;
            enter(State::Key);
            return Token::single(']');
        }
        if (c == '"')
            return nested(position + blanks + 1, State::DoubleQuotes, Token::single('"'));
    }
    return bracketedText();
}

// In a section name or an index: 'single-quoted' text, a variable or unquoted text.
Token Scanner::bracketedText()
{
    if (input[position] == '\'')
        return rawString(false);
    if (opensVariable(position))
        return nested(position + 2, State::VariableName, Token(TokenKind::DollarCurly));
    const size_t length = runLength(position, SectionByte, true);
    if (length == 0 || length == std::string_view::npos)
        return Token{};
    return textUpTo(position + length, TokenKind::String);
}

// Inside double quotes: text up to the closing quote or a "${"; a backslash keeps the next byte
// from ending the text, except a quote at a line end or at the end of the text. The closing quote
// takes the blanks after it. Line ends count as lines.
Token Scanner::scanDoubleQuotes()
{
    if (position >= input.size())
        return Token{};
    if (input[position] == '"') {
        position += 1 + blanksFrom(position + 1);
        pop();
        return Token::single('"');
    }
    if (opensVariable(position))
        return nested(position + 2, State::VariableName, Token(TokenKind::DollarCurly));
    size_t end = position;
    while (end < input.size()) {
        const char c = input[end];
        if (c == '"' || opensVariable(end))
            break;
        if (c != '\\' || end + 1 == input.size()) {
            ++end;
        } else if (input[end + 1] == '"' &&
                   (end + 2 == input.size() || isNewline(input[end + 2]))) {
            ++end; // kept before a closing quote at a line end, as in "C:\path\"
            break;
        } else {
            end += 2;
        }
    }
    for (size_t i = position; i < end; ++i) {
        if (input[i] == '\n' || (input[i] == '\r' && (i + 1 == end || input[i + 1] != '\n')))
            ++lineNumber;
    }
    return textUpTo(end, TokenKind::QuotedString);
}

// After "${": the name, its blanks trimmed, then "}".
Token Scanner::scanVariableName()
{
    if (position >= input.size())
        return Token{};
    if (input[position] == '}') {
        ++position;
        pop();
        return Token::single('}');
    }
    const size_t length = labelLength(position);
    if (length == 0 || length == std::string_view::npos)
        return Token{};
    const std::string_view name = trimmed(input.substr(position, length));
    position += length;
    return Token(TokenKind::VariableName, name);
}

// Text between single quotes, line ends included. An unclosed quote ends the text. In a value,
// the first quote of an empty pair ends the value early (the second then begins a key); in a
// section name or an index the pair is out of place.
Token Scanner::rawString(bool inValue)
{
    const size_t close = input.find('\'', position + 1);
    if (close == std::string_view::npos)
        return Token{};
    if (close == position + 1) {
        if (!inValue)
            return Token{};
        ++position;
        enter(State::Key);
        return Token(TokenKind::EndOfLine);
    }
    const std::string_view text = input.substr(position + 1, close - position - 1);
    position = close + 1;
    return Token(TokenKind::Raw, text);
}

Token Scanner::textUpTo(size_t end, TokenKind kind)
{
    const Token token(kind, input.substr(position, end - position));
    position = end;
    return token;
}

Token Scanner::endOfLine(size_t newline)
{
    position = newline + newlineLength(newline);
    ++lineNumber;
    enter(State::Key);
    return Token(TokenKind::EndOfLine);
}

// A comment runs to the line end, which it takes with it. One that runs to the end of the text
// ends the text, as in PHP (after "=", that leaves the value missing).
Token Scanner::comment(size_t semicolon)
{
    size_t end = semicolon;
    while (end < input.size() && !isNewline(input[end]))
        ++end;
    if (end < input.size())
        return endOfLine(end);
    position = end;
    return Token{};
}

// The character, taking length bytes; "=" also starts a value.
Token Scanner::character(char c, size_t length)
{
    position += length;
    if (c == '=')
        enter(State::Value);
    return Token::single(c);
}

void Scanner::enter(State state)
{
    states[depth] = state;
}

// The token that opens a nested state (a double-quoted string, a variable), which ends at end.
Token Scanner::nested(size_t end, State state, Token token)
{
    position = end;
    if (depth + 1 < maxDepth)
        states[++depth] = state;
    return token;
}

bool Scanner::opensVariable(size_t at) const
{
    return at + 1 < input.size() && input[at] == '$' && input[at + 1] == '{';
}

void Scanner::pop()
{
    if (depth > 0)
        --depth;
}

size_t Scanner::blanksFrom(size_t at) const
{
    size_t end = at;
    while (end < input.size() && isBlank(input[end]))
        ++end;
    return end - at;
}

size_t Scanner::newlineLength(size_t at) const
{
    return input[at] == '\r' && at + 1 < input.size() && input[at + 1] == '\n' ? 2 : 1;
}

// The run of bytes that a key may hold; npos when it runs to the end of the text: a NUL byte may
// stand in a key, so PHP's scanner reads on past the end and takes that as the end of the text.
size_t Scanner::labelLength(size_t at) const
{
    size_t end = at;
    while (end < input.size() && byteClasses.is(input[end], LabelByte))
        ++end;
    return end == input.size() ? std::string_view::npos : end - at;
}

// The longest run from at of bytes of the class, of "$" with the byte after it (not "{", not NUL)
// or with a backslash and the byte after that, and, where backslashes escape, of a backslash with
// the byte after it. PHP's scanner takes the longest such run, so every way of cutting the text
// into those pieces counts; npos when the longest would take a byte after the end of the text
// (a backslash there), which PHP's scanner reads as the end of the text.
size_t Scanner::runLength(size_t at, unsigned char byteClass, bool backslashes) const
{
    size_t end = at;
    while (end < input.size() && byteClasses.is(input[end], byteClass))
        ++end;
    unsigned reachable = 1; // bit i: the run can end at p + i
    for (size_t p = end; reachable; ++p, reachable >>= 1) {
        if (!(reachable & 1))
            continue;
        end = p;
        if (p == input.size())
            break;
        const char c = input[p];
        const bool last = p + 1 == input.size();
        if (byteClasses.is(c, byteClass)) {
            reachable |= 2;
        } else if (c == '\\' && backslashes) {
            if (last)
                return std::string_view::npos;
            reachable |= 4;
        } else if (c == '$' && !last && input[p + 1] != '{' && input[p + 1] != '\0') {
            if (input[p + 1] == '\\' && p + 2 == input.size())
                return std::string_view::npos;
            reachable |= input[p + 1] == '\\' ? 12 : 4;
        }
    }
    return end - at;
}

} // namespace vorl_ini
