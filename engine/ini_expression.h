// The arithmetic of ini expressions as PHP 8.2 evaluates them in normal mode: the operators | & ^
// (binary, all of one precedence, from the left) and ~ ! (prefix) work on 32-bit integers. An
// operand's text is read as C's atoi reads it: leading white space, an optional sign and decimal
// digits, 0 when there are none, a number out of range cut to its lowest 32 bits ("5abc" is 5,
// "0x10" is 0, "4294967297" is 1). A result is written in decimal.
#pragma once

#include <string>
#include <string_view>

namespace vorl_ini
{

int operandValue(std::string_view text);

bool isBinaryOperator(char c); // | & ^
bool isPrefixOperator(char c); // ~ !

std::string applyBinary(char op, std::string_view left, std::string_view right);
std::string applyPrefix(char op, std::string_view operand);

} // namespace vorl_ini
