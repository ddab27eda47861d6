// The ini grammar: statements token by token, in the order and with the look-ahead of PHP's
// parser. Expressions are evaluated with an explicit stack of pending operators, so that no
// nesting can exhaust the machine's stack. Each rule shifts its symbols onto the places that PHP's
// parser stack would give them (engine/ini_parser_stack.h), in PHP's order: a Rule guard, or the
// place kept with a pending operator, reduces them again.
#include "engine/ini_grammar.h"

#include "engine/configuration.h"
#include "engine/errors.h"
#include "engine/ini_constants.h"
#include "engine/ini_expression.h"
#include "engine/ini_source.h"

#include <cstdlib>

namespace vorl_ini
{

namespace
{

// What PHP says it expected after an operand inside parentheses.
constexpr char expectingInParentheses[] = "'^' or '|' or '&' or ')'";

ParseError unexpected(const Token& token, const char* expecting = nullptr)
{
    std::string message = "syntax error, unexpected " + describe(token);
    if (expecting)
        message += std::string(", expecting ") + expecting;
    return ParseError{message};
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
        return token.is('"');
    }
}

bool opensOperand(const Token& token)
{
    return token.is('(') ||
           (token.kind == TokenKind::Character && isPrefixOperator(token.character));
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

// A constant's value in place of its name; a name that is none stays.
void appendConstant(std::string_view name, std::string& out)
{
    if (const std::optional<long> value = constantNamed(name))
        out += std::to_string(*value);
    else
        out.append(name);
}

inline vorl_value stringValue(const std::string& text)
{
    if (text.size() > largestText)
        throw ParseError{"a value of " + std::to_string(text.size()) +
                         " bytes is larger than the engine holds (" + std::to_string(largestText) +
                         " bytes)"};
    vorl_value value{};
    value.value.str.val = const_cast<char*>(text.c_str());
    value.value.str.len = static_cast<int32_t>(text.size());
    value.type = VORL_IS_STRING;
    return value;
}

} // namespace

Parser::Parser(std::string_view text, vorl_ini_parser_cb_t callback, void* argument,
               size_t firstLine)
    : scanner(text, firstLine), callback(callback), argument(argument)
{
}

void Parser::parse()
{
    Token token = scanner.next();
    for (;;) {
        stack.startStatement();
        switch (token.kind) {
        case TokenKind::End:
            return;
        case TokenKind::EndOfLine:
            token = scanner.next();
            break;
        // statement: TC_SECTION section_string_or_value ']'
        case TokenKind::Section:
            stack.shift();
            readBracketed(false, first);
            deliver(VORL_INI_PARSER_SECTION, false, false);
            token = scanner.next();
            break;
        // statement: TC_LABEL '=' string_or_value | TC_LABEL
        case TokenKind::Label:
            stack.shift();
            first.assign(token.text());
            token = scanner.next();
            if (token.is('=')) {
                stack.shift();
                token = readValue(VORL_INI_PARSER_ENTRY);
            } else {
                deliver(VORL_INI_PARSER_ENTRY, false, false);
            }
            break;
        // statement: TC_OFFSET option_offset ']' '=' string_or_value
        case TokenKind::Offset:
            stack.shift();
            first.assign(token.text());
            readBracketed(true, third);
            token = scanner.next();
            if (!token.is('='))
                throw unexpected(token, "'='");
            stack.shift();
            token = readValue(VORL_INI_PARSER_POP_ENTRY);
            break;
        default:
            throw unexpected(token);
        }
    }
}

// string_or_value, the value after "=": delivered as an event of the kind; returns the token
// after it, which begins the next statement.
Token Parser::readValue(int kind)
{
    second.clear();
    Token token = scanner.next();
    switch (token.kind) {
    // Nothing: an empty value.
    case TokenKind::EndOfLine:
        break;
    // A keyword alone.
    case TokenKind::BoolTrue:
        second = "1";
        token = scanner.next();
        break;
    case TokenKind::BoolFalse:
    case TokenKind::Null:
        token = scanner.next();
        break;
    default:
        token = readExpression(token, second);
    }
    deliver(kind, true, kind == VORL_INI_PARSER_POP_ENTRY);
    return token;
}

// expr: var_string_list | expr '|' expr | expr '&' expr | expr '^' expr | '~' expr | '!' expr
// | '(' expr ')'. An expression from token into value: operands of text, each after its prefix
// operators and opening parentheses, joined by binary operators. A binary operator combines with
// what stands before it as soon as its right operand is complete (they share one precedence,
// from the left); a prefix operator binds its operand alone. Parentheses give their content
// unchanged. Each pending operator keeps the place where its rule's result will stand. Returns
// the token after the expression.
Token Parser::readExpression(Token token, std::string& value)
{
    pending.clear();
    auto waiting = [this](auto test) { return !pending.empty() && test(pending.back().op); };
    auto reducePending = [this] {
        stack.reduceTo(pending.back().place);
        pending.pop_back();
    };
    for (;;) {
        // An operand: its prefix operators and opening parentheses, then its text.
        while (opensOperand(token)) {
            pending.push_back({token.character, stack.top(), {}});
            stack.shift();
            token = scanner.next();
        }
        if (!beginsText(token))
            throw unexpected(token);
        token = readText(token, true, value);
        for (;;) {
            // The prefix operators before a complete operand bind it first,
            while (waiting(isPrefixOperator)) {
                value = applyPrefix(pending.back().op, value);
                reducePending();
            }
            // then a binary operator that waits for it as its right operand.
            if (waiting(isBinaryOperator)) {
                value = applyBinary(pending.back().op, pending.back().left, value);
                reducePending();
            }
            // A ")" closes the innermost parenthesis, whose content is a complete operand in
            // its turn.
            if (!token.is(')') || !waiting([](char op) { return op == '('; }))
                break;
            stack.shift();
            reducePending();
            token = scanner.next();
        }
        // A binary operator waits with its left operand, which stands right below it, for the
        // right one.
        if (token.kind != TokenKind::Character || !isBinaryOperator(token.character))
            break;
        pending.push_back({token.character, stack.top() - 1, std::move(value)});
        stack.shift();
        token = scanner.next();
    }
    // What is left waiting is an open parenthesis.
    if (!pending.empty())
        throw unexpected(token, expectingInParentheses);
    return token;
}

// var_string_list: the pieces of a text from token on into out, each joined to those before it;
// returns the token after them.
Token Parser::readText(Token token, bool expandConstants, std::string& out)
{
    Rule list(stack);
    out.clear();
    appendPiece(token, expandConstants, out);
    for (token = scanner.next(); beginsText(token); token = scanner.next()) {
        appendPiece(token, expandConstants, out);
        list.reduce();
    }
    return token;
}

// section_string_or_value or option_offset (a text or nothing), then "]": a section name or an
// index into out.
void Parser::readBracketed(bool expandConstants, std::string& out)
{
    out.clear();
    Token token = scanner.next();
    if (beginsText(token))
        token = readText(token, expandConstants, out);
    else
        stack.shift();
    if (!token.is(']'))
        throw unexpected(token, "']'");
    stack.shift();
}

// One piece of a text: a text token, a cfg_var_ref "${" TC_VARNAME "}", or '"' encapsed_list '"'.
void Parser::appendPiece(const Token& token, bool expandConstants, std::string& out)
{
    Rule piece(stack);
    stack.shift();
    // Most values are unquoted text alone: that case first.
    if (token.kind == TokenKind::String) {
        out.append(token.start, token.length);
        return;
    }
    if (token.kind == TokenKind::DollarCurly)
        readVariable(out);
    else if (token.is('"'))
        readDoubleQuoted(out);
    else if (token.kind == TokenKind::Constant && expandConstants)
        appendConstant(token.text(), out);
    else
        out.append(token.text());
}

// encapsed_list '"', after the opening quote: the list of the string's parts, empty at first,
// each part joined to it, then the closing quote.
void Parser::readDoubleQuoted(std::string& out)
{
    Rule parts(stack);
    stack.shift();
    for (Token token = scanner.next();; token = scanner.next()) {
        if (token.kind != TokenKind::QuotedString && token.kind != TokenKind::DollarCurly &&
            !token.is('"'))
            throw unexpected(token, "TC_DOLLAR_CURLY or TC_QUOTED_STRING or '\"'");
        stack.shift();
        if (token.is('"'))
            return;
        if (token.kind == TokenKind::QuotedString)
            appendUnescaped(token.text(), out);
        else
            readVariable(out);
        parts.reduce();
    }
}

// TC_VARNAME '}', after "${": the variable's value into out.
void Parser::readVariable(std::string& out)
{
    const Token name = scanner.next();
    if (name.kind != TokenKind::VariableName)
        throw unexpected(name, "TC_VARNAME");
    stack.shift();
    const std::string nameText(name.text());
    const Token close = scanner.next();
    if (!close.is('}'))
        throw unexpected(close, "'}'");
    stack.shift();
    appendVariable(nameText, out);
}

void Parser::deliver(int kind, bool withValue, bool withIndex)
{
    vorl_value key = stringValue(first);
    vorl_value value;
    vorl_value index;
    if (withValue)
        value = stringValue(second);
    if (withIndex)
        index = stringValue(third);
    callback(&key, withValue ? &value : nullptr, withIndex ? &index : nullptr, kind, argument);
}

bool parseReportingErrors(std::string_view text, const char* name, vorl_ini_parser_cb_t callback,
                          void* argument, size_t firstLine)
{
    Parser parser(text, callback, argument, firstLine);
    auto report = [&](const std::string& message) {
        vorl_error(E_WARNING, "%s in %s on line %zu", message.c_str(), name, parser.line());
        return false;
    };
    try {
        parser.parse();
        return true;
    } catch (const ParseError& error) {
        return report(error.message);
    } catch (const ParserStackExhausted&) {
        return report("memory exhausted");
    }
}

} // namespace vorl_ini
