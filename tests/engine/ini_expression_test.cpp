// The arithmetic of ini expressions: operands read as C's atoi reads them into 32-bit integers,
// and the operators' results in decimal.
#include "engine/ini_expression.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace vorl_ini;

TEST(IniExpression, OperandsReadAsAtoiReadsThem)
{
    const std::pair<std::string, int> operands[] = {
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {" \t\n\v\f\r12", 12},
        {"5abc", 5},
        {"1.9", 1},
        {"1e3", 1},
        {"0x10", 0},
        {"012", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+-5", 0},
        {"- 5", 0},
        {std::string("7\0"
                     "8",
                     3),
         7},
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1}, // the lowest 32 bits
        {"4294967297", 1},
        {"99999999999999999999", -1}, // held at the largest long first
        {"-99999999999999999999", 0}, // and at the smallest
        {"9223372036854775808", -1},
        {"-9223372036854775808", 0},
    };
    for (const auto& [text, value] : operands)
        EXPECT_EQ(value, operandValue(text)) << text;
}

TEST(IniExpression, OperatorsGiveDecimalText)
{
    EXPECT_EQ("3", applyBinary('|', "1", "2"));
    EXPECT_EQ("1", applyBinary('&', "3", " 1"));
    EXPECT_EQ("4", applyBinary('^', "5", "1"));
    EXPECT_EQ("22527", applyBinary('&', "32767", "-10241"));
    EXPECT_EQ("-1", applyPrefix('~', "0"));
    EXPECT_EQ("-2147483648", applyPrefix('~', "2147483647"));
    EXPECT_EQ("1", applyPrefix('!', "abc"));
    EXPECT_EQ("0", applyPrefix('!', "-1"));
    EXPECT_EQ("1", applyPrefix('!', "4294967296"));
    EXPECT_TRUE(isBinaryOperator('^') && !isBinaryOperator('~'));
    EXPECT_TRUE(isPrefixOperator('!') && !isPrefixOperator('('));
}

} // namespace
