// The grammar of the random ini files: mostly what administrators write, with a few percent of
// the malformed and the unusual mixed in at every level; extension lines and HOST and PATH
// sections among ordinary ones for php.ini loading.
#include "tests/engine/IniGenerator.h"

namespace
{

using Choices = std::vector<std::string>;

// Ordinary dotted and underscored names beside names holding a space, "#", a quote, "]", "/", ":"
// or "@", and names made only of digits, with a leading zero or a minus sign.
const Choices keys = {"vorl.log_dir",
                      "vorl_tarvish.log_verbosity_level",
                      "vorl.x",
                      "a",
                      "b2",
                      "key.with-dots",
                      "two words",
                      "x_y",
                      "Pellonic.A",
                      "a#b",
                      "a'b",
                      "a]b",
                      "path/like",
                      "k:v",
                      "@at",
                      "1",
                      "007",
                      "-5",
                      "Z"};
// Keywords used as keys, in mixed case; key() picks one of these 2% of the time.
const Choices keywordKeys = {"on", "None", "null", "TRUE", "yes"};
// Names of constants: the error levels that the engine and PHP define alike, and names that
// neither defines.
const Choices constantNames = {
    "E_ALL",   "E_STRICT",  "E_DEPRECATED",      "E_NOTICE",          "E_USER_ERROR",
    "E_ERROR", "E_WARNING", "E_CORE_WARNING",    "E_USER_DEPRECATED", "E_ALLX",
    "e_all",   "E_",        "VORL_FUZZ_CONSTANT"};
const Choices binaryOperators = {"|", "&", "^"};
const Choices prefixOperators = {"~", "!"};
// Words that are neither keywords nor PHP constants; lowercase, so that they may also be indexes.
const Choices words = {"x",         "value",  "abc_def",   "nul", "onion", "nonempty",
                       "yesterday", "offset", "truefalse", "o",   "no_",   "_"};
// Capitalised words, unlike the lowercase words that may also stand as indexes.
const Choices valueWords = {"Hello", "O", "World_2", "Path", "A1"};
// Keywords in several case spellings, mixed ones such as "YeS" among them.
const Choices keywordValues = {"on",    "off",  "yes", "no",   "none", "null", "true",
                               "false", "TRUE", "Off", "NULL", "YeS",  "nOnE"};
// Well-formed numbers beside near misses such as "-", "1." and "08".
const Choices numbers = {"0", "1", "-1", "42", "1.5", ".5", "1.", "-", "007", "1e3", "-2.5", "08"};
// Paths, URLs and punctuation, backslashes at the end or before a quote, and a text with non-ASCII
// bytes.
const Choices texts = {"/var/log/p",
                       "C:\\dir\\",
                       "a.b",
                       "x-y",
                       "http://h:80/p?q#f",
                       "50%",
                       "a,b",
                       "@user",
                       "*.ini",
                       "<x>",
                       "{braces}",
                       "[bracket]",
                       "a]b",
                       "#",
                       "/opt/vorl/data/00001",
                       "a\\b",
                       "\\",
                       "x\\\"",
                       "\xC3\xA9t\xC3\xA9"};
// Pieces for inside double quotes: escapes, "$" with and without braces, raw line ends and tabs,
// and the UTF-8 byte order mark in mid-string.
const Choices quotedPieces = {"text", " blanks ", ";",   "=",   "[x]",         "'",    "\\\"",
                              "\\\\", "\\$",      "\\n", "\\x", "\n",          "\r\n", "$x",
                              "$",    "{",        "}",   "\t",  "\xEF\xBB\xBF"};
const Choices singleQuotedPieces = {"text",           " ",  "\"", ";", "=",
                                    "${VORL_FUZZ_A}", "\\", "\n", "[]"};
// VORL_FUZZ_UNSET has no entry in variables(), so it stays unset; the last two names hold blanks.
const Choices variableNames = {"VORL_FUZZ_A",     "VORL_FUZZ_B",   "VORL_FUZZ_EMPTY",
                               "VORL_FUZZ_UNSET", " VORL_FUZZ_A ", "VORL FUZZ"};
// Substitutions left unclosed, empty, blank, or holding a tab or "=".
const Choices brokenVariables = {"${", "${}", "${ }", "${VORL_FUZZ_A", "${\tX}", "${a=b}"};
const Choices dollars = {"$x", "$", "$\\x", "$\\", "$ ", "$$"};
// Bytes that end or break a value, a key or a section where they stand.
const Choices outOfPlace = {"=",  ";", "\"", "'", "''", "[", "]", "\\", std::string(1, '\0'),
                            "\r", "$", "{",  "}", "|",  "&", "^", "~",  "!",
                            "(",  ")"};
// Section names padded, quoted, escaped, or holding "=", a variable, a constant or an expression.
const Choices sectionTexts = {"vorl_tarvish", "Section One",    " padded ", "a=b",     "a\\]b",
                              "a\\",          "${VORL_FUZZ_A}", "\"q u\"",  "'r a w'", "1",
                              "$x",           "E_ALL",          "(1|2)"};
// Sections that PHP's php.ini loading keeps apart (HOST and PATH ones in their spellings, keys
// that hold texts elsewhere in the files among them), and some that only look like them.
const Choices specialSections = {"PATH=/srv/other",
                                 "path=/a/b//",
                                 "Path=C:\\srv\\/",
                                 "HOST=Www.Example.COM",
                                 "host= =h.example",
                                 "HOST",
                                 "path",
                                 "PATH",
                                 "HoSt",
                                 "PATH=a",
                                 "HOST=B2",
                                 "PATH=Z",
                                 "HOST=z",
                                 "PATH= /",
                                 "HOST===",
                                 "HOSTING",
                                 "PATHx=1",
                                 "\"PATH=/q\"",
                                 "PATH=E_ALL",
                                 "PAT",
                                 "PATH=${VORL_FUZZ_A}"};
// The two extension directives in several case spellings.
const Choices extensionKeys = {"extension", "Extension", "EXTENSION", "zend_extension",
                               "Zend_Extension"};
// Names of objects that do not exist, so that PHP reports each that it tries to load.
const Choices extensionNames = {"vorl_fuzz_a.so",
                                "vorl_fuzz_b",
                                "/nonexistent/vorl_fuzz_c.so",
                                "\"vorl fuzz d.so\"",
                                "'vorl_fuzz_e.so'",
                                "",
                                "on",
                                "${VORL_FUZZ_A}"};
// Integer-like indexes with a sign, a leading zero or a fraction, and the digits of the largest
// 64-bit signed integer followed by a letter.
const Choices indexNumbers = {"0", "5", "-3", "01", "1.5", "9223372036854775807x"};
// Three of the seven runs are empty, so blanks() adds nothing 3 times in 7.
const Choices blankRuns = {"", "", "", " ", "  ", "\t", " \t "};
// Comments whose text holds a quote, an assignment or a section.
const Choices comments = {";", "; c = 1", ";\"x", ";[s]"};

} // namespace

const std::vector<std::pair<std::string, std::string>>& IniGenerator::variables()
{
    // A function-local static, so every call returns the same vector; VORL_FUZZ_B's value holds
    // ";", quotes, "=" and "${x}", bytes that are syntax where they stand in a file.
    static const std::vector<std::pair<std::string, std::string>> all = {
        {"VORL_FUZZ_A", "alpha"},
        {"VORL_FUZZ_B", "two words; \"quoted\" = ${x} 'q'"},
        {"VORL_FUZZ_EMPTY", ""},
    };
    return all;
}

std::string IniGenerator::file()
{
    // 5% of files begin with the UTF-8 byte order mark; a file has 1 to 10 lines.
    std::string text = percent(5) ? "\xEF\xBB\xBF" : "";
    const size_t lines = 1 + below(10);
    for (size_t i = 0; i < lines; ++i) {
        text += line();
        // Lines are always separated, but the last one gets a line end only 80% of the time, so
        // one file in five ends without one.
        if (i + 1 < lines || percent(80))
            text += newline();
    }
    return text;
}

std::string IniGenerator::line()
{
    // One draw of 0 to 99 picks the form: 43% key=value, 5% extension, 14% indexed key, 11%
    // section, 8% commented-out assignment, 8% blanks only, 8% bare key, 3% garbage.
    const size_t kind = below(100);
    if (kind < 43)
        return blanks() + key() + blanks() + "=" + blanks() + value() + comment();
    if (kind < 48)
        return blanks() + pick(extensionKeys) + blanks() + "=" + blanks() + pick(extensionNames) +
               comment();
    if (kind < 62)
        return blanks() + key() + "[" + index() + "]" + blanks() + "=" + blanks() + value() +
               comment();
    if (kind < 73)
        return section();
    if (kind < 81)
        return blanks() + ";" + pick(texts) + " = " + pick(words);
    if (kind < 89)
        return blanks();
    if (kind < 97)
        return blanks() + key() + comment();
    std::string garbage;
    // One to six tokens, each an out-of-place byte or a word with even odds.
    for (size_t i = 0, n = 1 + below(6); i < n; ++i)
        garbage += percent(50) ? pick(outOfPlace) : pick(words);
    return garbage;
}

std::string IniGenerator::key()
{
    // A keyword 2% of the time; 1% of names get an out-of-place byte at any position, both ends
    // included, since below(size + 1) can return size.
    std::string name = percent(2) ? pick(keywordKeys) : pick(keys);
    if (percent(1))
        name.insert(below(name.size() + 1), pick(outOfPlace));
    return name;
}

std::string IniGenerator::value()
{
    // 15% keyword with trailing blanks, then 20% of the rest (17% overall) an expression;
    // otherwise 0 to 4 pieces, so one such value in five is empty.
    if (percent(15))
        return pick(keywordValues) + blanks();
    if (percent(20))
        return expression(0);
    std::string text;
    for (size_t i = 0, n = below(5); i < n; ++i)
        text += valuePiece();
    return text;
}

// Operands joined by binary operators, with blanks or without.
std::string IniGenerator::expression(size_t depth)
{
    std::string text = operand(depth);
    // Zero to three further operands, each after a binary operator.
    for (size_t i = 0, n = below(4); i < n; ++i)
        text += blanks() + pick(binaryOperators) + blanks() + operand(depth);
    return text;
}

// Prefix operators now and then, before an expression in parentheses or a text: mostly a
// constant or a number, else one or two pieces of any value.
std::string IniGenerator::operand(size_t depth)
{
    std::string text;
    // Each further prefix operator has a 15% chance, so 85% of operands have none and chains of
    // any length can occur.
    while (percent(15))
        text += pick(prefixOperators) + blanks();
    // Parentheses only below depth 3, which allows at most three nested levels of them.
    if (depth < 3 && percent(20))
        return text + "(" + blanks() + expression(depth + 1) + blanks() + ")";
    const size_t kind = below(100);
    if (kind < 40)
        return text + pick(constantNames);
    if (kind < 70)
        return text + pick(numbers);
    for (size_t i = 0, n = 1 + below(2); i < n; ++i)
        text += valuePiece();
    return text;
}

std::string IniGenerator::valuePiece()
{
    // 5% constant, 15% word, 9% capitalised word, 3% keyword, 8% number, 12% text, 10% blanks, 14%
    // double-quoted, 6% single-quoted, 9% variable, 7% dollar, 2% out-of-place byte.
    const size_t kind = below(100);
    if (kind < 5)
        return pick(constantNames);
    if (kind < 20)
        return pick(words);
    if (kind < 29)
        return pick(valueWords);
    if (kind < 32)
        return pick(keywordValues);
    if (kind < 40)
        return pick(numbers);
    if (kind < 52)
        return pick(texts);
    // The added space makes this run at least one blank long, unlike blanks() alone.
    if (kind < 62)
        return blanks() + " ";
    if (kind < 76)
        return doubleQuoted();
    if (kind < 82)
        return singleQuoted();
    if (kind < 91)
        return variable();
    if (kind < 98)
        return pick(dollars);
    return pick(outOfPlace);
}

std::string IniGenerator::doubleQuoted()
{
    std::string text = "\"";
    // Zero to three pieces, a fifth of them variables; 2% of strings are left unclosed.
    for (size_t i = 0, n = below(4); i < n; ++i)
        text += percent(80) ? pick(quotedPieces) : variable();
    return percent(98) ? text + "\"" : text;
}

std::string IniGenerator::singleQuoted()
{
    // 3% empty quotes, otherwise one to three pieces; 2% unclosed.
    if (percent(3))
        return "''";
    std::string text = "'" + pick(singleQuotedPieces);
    for (size_t i = 0, n = below(3); i < n; ++i)
        text += pick(singleQuotedPieces);
    return percent(98) ? text + "'" : text;
}

std::string IniGenerator::variable()
{
    // A malformed substitution 3% of the time.
    return percent(3) ? pick(brokenVariables) : "${" + pick(variableNames) + "}";
}

std::string IniGenerator::section()
{
    // 40% a HOST or PATH lookalike; otherwise zero to two name texts, each out of place 5% of the
    // time, closed by "]" 98% of the time, and followed on the same line by an assignment 10% of
    // the time.
    if (percent(40))
        return "[" + pick(specialSections) + "]" + comment();
    std::string text = "[";
    for (size_t i = 0, n = below(3); i < n; ++i)
        text += percent(95) ? pick(sectionTexts) : pick(outOfPlace);
    if (percent(98))
        text += "]";
    if (percent(10))
        text += blanks() + pick(keys) + " = " + pick(words);
    return text + comment();
}

std::string IniGenerator::index()
{
    // 30% empty index, then words, constants, numbers, blank-padded words, double- and
    // single-quoted words, variables, and 2% an out-of-place byte.
    const size_t kind = below(100);
    if (kind < 30)
        return "";
    if (kind < 40)
        return pick(words);
    if (kind < 45)
        return pick(constantNames);
    if (kind < 60)
        return pick(indexNumbers);
    if (kind < 70)
        return blanks() + pick(words) + blanks();
    if (kind < 80)
        return "\"" + pick(words) + " " + pick(words) + "\"";
    if (kind < 87)
        return "'" + pick(words) + "'";
    if (kind < 98)
        return variable();
    return pick(outOfPlace);
}

std::string IniGenerator::blanks()
{
    return pick(blankRuns);
}

std::string IniGenerator::comment()
{
    // 15% of entries end in a comment, after a blank run.
    return percent(15) ? blanks() + pick(comments) : "";
}

std::string IniGenerator::newline()
{
    // 80% LF, 12% CRLF, 8% a lone CR.
    const size_t kind = below(100);
    return kind < 80 ? "\n" : kind < 92 ? "\r\n" : "\r";
}
