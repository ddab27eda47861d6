// Ini expressions' arithmetic on 32-bit integers.
#include "engine/ini_expression.h"

#include <climits>
#include <cstdint>

namespace vorl_ini
{

namespace
{

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The number of the digits, held within the range of a long as strtol holds it.
long saturatedNumber(std::string_view digits, bool negative)
{
    unsigned long magnitude = 0;
    // The largest magnitude the sign allows: one more for a negative number, so that LONG_MIN
    // itself is reached without overflow.
    const unsigned long limit =
        negative ? static_cast<unsigned long>(LONG_MAX) + 1 : static_cast<unsigned long>(LONG_MAX);
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        const unsigned long digit = static_cast<unsigned long>(c - '0');
        // Tested before multiplying, so magnitude * 10 + digit never passes the limit; any longer
        // digit run saturates at once.
        if (magnitude > (limit - digit) / 10)
            return negative ? LONG_MIN : LONG_MAX;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return static_cast<long>(magnitude);
    // LONG_MIN's magnitude has no positive long to negate, so it is returned directly.
    return magnitude == static_cast<unsigned long>(LONG_MAX) + 1 ? LONG_MIN
                                                                 : -static_cast<long>(magnitude);
}

} // namespace

int operandValue(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    // The sign must touch the digits: "- 5" reads 0, because saturatedNumber stops at the space.
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    const long number = saturatedNumber(text.substr(at), negative);
    // Conversions to unsigned types wrap modulo their size, so only the lowest 32 bits remain:
    // "-5" wraps to 4294967291 and reads back as -5.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(number)));
}

bool isBinaryOperator(char c)
{
    return c == '|' || c == '&' || c == '^';
}

bool isPrefixOperator(char c)
{
    return c == '~' || c == '!';
}

std::string applyBinary(char op, std::string_view left, std::string_view right)
{
    const int a = operandValue(left);
    const int b = operandValue(right);
    return std::to_string(op == '|' ? a | b : op == '&' ? a & b : a ^ b);
}

std::string applyPrefix(char op, std::string_view operand)
{
    const int value = operandValue(operand);
    // ! gives 1 for 0 and 0 otherwise, so "!abc" is "1", since "abc" reads as 0.
    return std::to_string(op == '~' ? ~value : !value);
}

} // namespace vorl_ini
