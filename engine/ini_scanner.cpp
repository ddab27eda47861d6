// The ini scanner's state machine: each state looks at the text from the current position and
// takes the longest token that PHP's scanner would take there, preferring PHP's earlier rule on a
// tie. The lexical pieces that the rules are made of are in engine/ini_lexical.h.
#include "engine/ini_scanner.h"

#include "engine/ini_lexical.h"

#include <stdexcept>

namespace vorl_ini
{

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

Scanner::Scanner(std::string_view text, size_t firstLine) : input(text), lineNumber(firstLine)
{
    if (firstLine == 1 && input.substr(0, 3) == "\xEF\xBB\xBF")
        position = 3;
}

Token Scanner::next()
{
    switch (states[depth]) {
    case State::Key:
        return scanKey();
    case State::AfterIndex:
        return scanAfterIndex();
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

// Where a statement begins: a key, "[", a line end or a comment.
Token Scanner::scanKey()
{
    while (position < input.size()) {
        const char c = input[position];
        if (isBlank(c)) {
            const size_t label = labelLength(position);
            // A key that runs to the end of the text ends the text.
            if (label == runsPastTheEnd)
                return Token{};
            const size_t blanks = blanksAt(input, position);
            // Blanks that a key follows belong to it, and spaces directly before "[" are an
            // empty key with an index.
            if (label > blanks || opensIndex(position + label))
                return keyToken(position, label);
            // Other blanks are skipped.
            position += blanks;
            continue;
        }
        // "[" opens a section name.
        if (c == '[') {
            ++position;
            enter(State::SectionName);
            return Token(TokenKind::Section);
        }
        // A line end, or a comment with the line end after it, ends an empty statement.
        if (isNewline(c))
            return endOfLine(position);
        if (c == ';')
            return comment(position);
        // "=" with the blanks after it; a value follows.
        if (c == '=')
            return character('=', 1 + blanksAt(input, position + 1));
        // A byte that no key may hold is a token of its own, out of place here.
        if (!isLabelByte(c))
            return character(c, 1);
        const size_t label = labelLength(position);
        if (label == runsPastTheEnd)
            return Token{};
        // A key that is a keyword is the keyword's token, out of place here; not so before "[".
        if (!opensIndex(position + label)) {
            const std::string_view word = withoutBlanks(input.substr(position, label));
            if (const std::optional<Keyword> keyword = keywordNamed(word))
                return keywordToken(*keyword, word.size());
        }
        return keyToken(position, label);
    }
    return Token{};
}

// Right after "key[index]": as where a statement begins, except that a run of spaces is a key
// even where nothing of a key follows it (in this state PHP's scanner prefers its key rule to
// its blanks rule when both take the same bytes). A "=", a line end or a comment after the
// spaces still wins, and a tab among them makes the blanks the longer match.
Token Scanner::scanAfterIndex()
{
    enter(State::Key);
    const size_t blanks = blanksAt(input, position);
    const size_t after = position + blanks;
    if (blanks == 0 || after == input.size() || labelLength(position) != blanks)
        return scanKey();
    const char c = input[after];
    if (isNewline(c) || c == ';' || c == '=')
        return scanKey();
    return keyToken(position, blanks);
}

// After "=": text, quoted strings, variables and expression operators up to the line end or a
// comment; a value also ends at the end of the text and at some bytes (endValue).
Token Scanner::scanValue()
{
    // The end of the text ends the value.
    if (position == input.size())
        return endValue(0);
    if (isBlank(input[position])) {
        const size_t after = position + blanksAt(input, position);
        // Blanks before a line end, a comment or a double quote go with it; other blanks inside
        // a value are a token of their own.
        if (after == input.size() ||
            !(isNewline(input[after]) || input[after] == ';' || input[after] == '"'))
            return textUpTo(after, TokenKind::Whitespace);
        position = after;
    }
    const char c = input[position];
    switch (c) {
    // A line end, or a comment with the line end after it, ends the value.
    case '\n':
    case '\r':
        return endOfLine(position);
    case ';':
        return comment(position);
    // A "=" ends the value and begins the next statement.
    case '=':
        return endValue(0);
    // A NUL byte ends the value.
    case '\0':
        return endValue(1);
    // Quoted text: double quotes open a nested state, single quotes take their text whole.
    case '"':
        return nested(position + 1, State::DoubleQuotes, Token::single('"'));
    case '\'':
        return rawString(true);
    // "${" opens a variable; a "$" at the end of the text or before a NUL byte ends the value;
    // any other "$" is text.
    case '$':
        if (opensVariable(position))
            return nested(position + 2, State::VariableName, Token(TokenKind::DollarCurly));
        if (position + 1 == input.size() || input[position + 1] == '\0')
            return endValue(1);
        return unquotedValueText();
    default:
        // An expression operator or parenthesis, with the blanks after it.
        if (isExpressionByte(c))
            return character(c, 1 + blanksAt(input, position + 1));
        return unquotedValueText();
    }
}

// Unquoted text of a value: a keyword (with the blanks after it) when the whole text is one, else
// a word (a constant's name), a number or other text; the end when the text runs past the end.
Token Scanner::unquotedValueText()
{
    const size_t length = unquotedRunLength(input, position, UnquotedText::Value);
    if (length == runsPastTheEnd)
        return Token{};
    const std::string_view text = input.substr(position, length);
    if (const std::optional<Keyword> keyword = keywordNamed(text))
        return keywordToken(*keyword, length);
    TokenKind kind = TokenKind::String;
    if (wordLength(text) == length)
        kind = TokenKind::Constant;
    else if (numberLength(text) == length)
        kind = TokenKind::Number;
    return textUpTo(position + length, kind);
}

// Between "[" and "]": text, quoted strings and variables.
Token Scanner::scanSectionName()
{
    if (position == input.size())
        return Token{};
    // The "]" takes the blanks and one line end after it, and PHP counts a line for it either
    // way.
    if (input[position] == ']') {
        position += 1 + blanksAt(input, position + 1);
        if (position < input.size() && isNewline(input[position]))
            position += newlineLengthAt(input, position);
        ++lineNumber;
        enter(State::Key);
        return Token::single(']');
    }
    // Blanks before a double quote go with it.
    const size_t blanks = blanksAt(input, position);
    if (position + blanks < input.size() && input[position + blanks] == '"')
        return nested(position + blanks + 1, State::DoubleQuotes, Token::single('"'));
    return bracketedText();
}

// Between "key[" and "]": as a section name, but blanks before the "]" are dropped and the "]"
// takes nothing after it.
Token Scanner::scanIndex()
{
    if (position == input.size())
        return Token{};
    const size_t blanks = blanksAt(input, position);
    if (position + blanks < input.size()) {
        const char c = input[position + blanks];
        if (c == ']') {
            position += blanks + 1;
            enter(State::AfterIndex);
            return Token::single(']');
        }
        // Blanks before a double quote go with it.
        if (c == '"')
            return nested(position + blanks + 1, State::DoubleQuotes, Token::single('"'));
    }
    return bracketedText();
}

// In a section name or an index: 'single-quoted' text, a variable, or unquoted text (a word
// among it is a constant's name); the end when there is none.
Token Scanner::bracketedText()
{
    if (input[position] == '\'')
        return rawString(false);
    if (opensVariable(position))
        return nested(position + 2, State::VariableName, Token(TokenKind::DollarCurly));
    const size_t length = unquotedRunLength(input, position, UnquotedText::Bracketed);
    if (length == 0 || length == runsPastTheEnd)
        return Token{};
    const std::string_view text = input.substr(position, length);
    return textUpTo(position + length,
                    wordLength(text) == length ? TokenKind::Constant : TokenKind::String);
}

// Inside double quotes: text up to the closing quote or a "${". Line ends inside count as lines.
Token Scanner::scanDoubleQuotes()
{
    if (position == input.size())
        return Token{};
    // The closing quote takes the blanks after it.
    if (input[position] == '"') {
        position += 1 + blanksAt(input, position + 1);
        pop();
        return Token::single('"');
    }
    if (opensVariable(position))
        return nested(position + 2, State::VariableName, Token(TokenKind::DollarCurly));
    const size_t end = position + quotedTextLength(input, position);
    for (size_t i = position; i < end; ++i) {
        // A CR LF counts once, at its LF.
        if (input[i] == '\n' || (input[i] == '\r' && (i + 1 == end || input[i + 1] != '\n')))
            ++lineNumber;
    }
    return textUpTo(end, TokenKind::QuotedString);
}

// After "${": the name, its blanks trimmed, then "}".
Token Scanner::scanVariableName()
{
    if (position == input.size())
        return Token{};
    if (input[position] == '}') {
        ++position;
        pop();
        return Token::single('}');
    }
    const size_t length = labelLength(position);
    if (length == 0 || length == runsPastTheEnd)
        return Token{};
    const std::string_view name = withoutBlanks(input.substr(position, length));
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
    if (close == position + 1)
        return inValue ? endValue(1) : Token{};
    const std::string_view text = input.substr(position + 1, close - position - 1);
    position = close + 1;
    return Token(TokenKind::Raw, text);
}

// A keyword of the given length with the blanks after it.
Token Scanner::keywordToken(Keyword keyword, size_t length)
{
    position += length + blanksAt(input, position + length);
    return Token(keyword == Keyword::True    ? TokenKind::BoolTrue
                 : keyword == Keyword::False ? TokenKind::BoolFalse
                                             : TokenKind::Null);
}

// A key of the given length at start, with its blanks trimmed: an offset when "[" follows, whose
// blanks after the "[" it takes.
Token Scanner::keyToken(size_t start, size_t length)
{
    const std::string_view key = withoutBlanks(input.substr(start, length));
    position = start + length;
    if (opensIndex(position)) {
        position += 1 + blanksAt(input, position + 1);
        enter(State::Index);
        return Token(TokenKind::Offset, key);
    }
    return Token(TokenKind::Label, key);
}

Token Scanner::endOfLine(size_t newline)
{
    position = newline + newlineLengthAt(input, newline);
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

Token Scanner::textUpTo(size_t end, TokenKind kind)
{
    const Token token(kind, input.substr(position, end - position));
    position = end;
    return token;
}

// A value that ends without a line end: the bytes consumed are dropped and a statement begins.
Token Scanner::endValue(size_t consumed)
{
    position += consumed;
    enter(State::Key);
    return Token(TokenKind::EndOfLine);
}

// The token that opens a nested state (a double-quoted string, a variable), which ends at end.
// Only a variable nests in a string, and neither in a variable: a deeper push is a fault of the
// scanner itself, which fails the parse instead of reading on in the wrong state.
Token Scanner::nested(size_t end, State state, Token token)
{
    if (depth + 1 == maxDepth)
        throw std::logic_error("the ini scanner's states nest deeper than " +
                               std::to_string(maxDepth));
    position = end;
    states[++depth] = state;
    return token;
}

void Scanner::enter(State state)
{
    states[depth] = state;
}

void Scanner::pop()
{
    if (depth > 0)
        --depth;
}

bool Scanner::opensVariable(size_t at) const
{
    return at + 1 < input.size() && input[at] == '$' && input[at + 1] == '{';
}

bool Scanner::opensIndex(size_t at) const
{
    return at < input.size() && input[at] == '[';
}

// The run of bytes that a key may hold; runsPastTheEnd when it runs to the end of the text: a
// NUL byte may stand in a key, so PHP's scanner reads on past the end and takes that as the end
// of the text.
size_t Scanner::labelLength(size_t at) const
{
    const size_t length = labelBytesAt(input, at);
    return at + length == input.size() ? runsPastTheEnd : length;
}

} // namespace vorl_ini
