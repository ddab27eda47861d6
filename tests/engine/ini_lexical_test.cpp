// The lexical pieces of the ini format on their own: blanks, line ends, words and keywords,
// numbers, quoted text and the runs of unquoted text with their "$" and "\". Where each byte may
// stand, PHP itself shows (tests/engine/ini_differential_test.cpp, every byte in every place).
#include "engine/ini_lexical.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace vorl_ini;

TEST(IniLexical, BlanksLineEndsAndKeys)
{
    EXPECT_EQ(3u, blanksAt("x \t x", 1));
    EXPECT_EQ(0u, blanksAt("x", 1));
    EXPECT_EQ(2u, newlineLengthAt("a\r\n", 1));
    EXPECT_EQ(1u, newlineLengthAt("a\r", 1));
    EXPECT_EQ(1u, newlineLengthAt("a\n\r", 1));
    EXPECT_EQ(8u, labelBytesAt(" key one\t= 1", 0));
    EXPECT_EQ("a b", withoutBlanks(" \ta b \t"));
    EXPECT_EQ("", withoutBlanks("  "));
}

TEST(IniLexical, WordsAndKeywords)
{
    const std::pair<std::string, size_t> words[] = {
        {"E_ALL", 5}, {"_x1 y", 3}, {"x.y", 1}, {"1x", 0}, {"", 0}, {"-a", 0}, {"\xC3\xA9", 0},
    };
    for (const auto& [text, length] : words)
        EXPECT_EQ(length, wordLength(text)) << text;

    const std::pair<std::string, std::optional<Keyword>> keywords[] = {
        {"on", Keyword::True},       {"YES", Keyword::True},  {"True", Keyword::True},
        {"off", Keyword::False},     {"No", Keyword::False},  {"nOnE", Keyword::False},
        {"FALSE", Keyword::False},   {"null", Keyword::Null}, {"onion", std::nullopt},
        {"o", std::nullopt},         {"trues", std::nullopt}, {"on ", std::nullopt},
        {"n\xC3\xB6", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, keyword] : keywords)
        EXPECT_EQ(keyword, keywordNamed(text)) << text;
}

TEST(IniLexical, Numbers)
{
    const std::pair<std::string, size_t> numbers[] = {
        {"42", 2}, {"-1", 2},   {"1.5", 3}, {".5", 2},    {"1.", 2},  {"-1.5", 2}, {"-", 0},
        {".", 0},  {"0x1F", 1}, {"1e3", 1}, {"1.2.3", 3}, {"007", 3}, {"abc", 0},  {"", 0},
    };
    for (const auto& [text, length] : numbers)
        EXPECT_EQ(length, numberLength(text)) << text;
}

TEST(IniLexical, QuotedText)
{
    const std::pair<std::string, size_t> texts[] = {
        {"abc\" rest", 3},        // up to the closing quote
        {"a${X}", 1},             // up to a variable
        {"a$b\"", 3},             // a "$" alone is text
        {"say \\\"hi\\\"\"", 10}, // escaped quotes do not close
        {"C:\\dir\\\"\n", 7},     // a backslash before a quote at the line end stays
        {"C:\\dir\\\"", 7},       // so at the end of the text
        {"a\\\\\"", 3},           // an escaped backslash
        {"line\nnext\"", 9},      // line ends belong to the text
        {"open", 4},              // unclosed: to the end
        {"end\\", 4},             // a backslash at the end
    };
    for (const auto& [text, length] : texts)
        EXPECT_EQ(length, quotedTextLength(text, 0)) << text;
}

TEST(IniLexical, RunsOfUnquotedText)
{
    struct Case {
        std::string text;
        UnquotedText where;
        size_t length;
    };
    const Case cases[] = {
        {"/var/log x", UnquotedText::Value, 8},            // a blank ends a value's run
        {"a=b", UnquotedText::Value, 1},                   // so does "="
        {"a|b", UnquotedText::Value, 1},                   // and an operator
        {"a$b c", UnquotedText::Value, 3},                 // "$" with the byte after it
        {"a$ c", UnquotedText::Value, 4},                  // even a blank
        {"a${X}", UnquotedText::Value, 1},                 // but not "${"
        {std::string("a$\0b", 4), UnquotedText::Value, 1}, // nor a NUL byte
        {"a$", UnquotedText::Value, 1},                    // nor the end
        {"a$\\b c", UnquotedText::Value, 4},               // "$\" with the byte after that
        {"a$\\", UnquotedText::Value, runsPastTheEnd},     // which lies past the end
        {"a$$b c", UnquotedText::Value, 4},                // "$$" then "b"
        {"a\\b c", UnquotedText::Value, 3},                // a backslash is value text
        {"sec]x", UnquotedText::Bracketed, 3},             // "]" ends bracketed text
        {"a b=c|d", UnquotedText::Bracketed, 7},           // blanks and operators do not
        {"a\\]b]", UnquotedText::Bracketed, 4},            // a backslash keeps the byte after it
        {"a\\", UnquotedText::Bracketed, runsPastTheEnd},  // even past the end
        {"$x]", UnquotedText::Bracketed, 2},               // "$" with the byte after it
        {"]", UnquotedText::Bracketed, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.length, unquotedRunLength(c.text, 0, c.where)) << c.text;
    EXPECT_EQ(3u, unquotedRunLength("x = abc", 4, UnquotedText::Value)) << "from a position";
}

} // namespace
