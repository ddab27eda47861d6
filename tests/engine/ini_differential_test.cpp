// The engine's ini parser against real PHP 8.2, file by file: each ini file of the table is read
// by PHP's parse_ini_file and by the engine's parser, and, as php.ini, by PHP's start-up and by
// the engine; the arrays that PHP builds from the parser's events must come out the same.
#include "engine/configuration.h"

#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"
#include "tests/engine/IniDump.h"
#include "tests/engine/PhpReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// The name serves both as the test's name and as the file's name.
struct IniFixture {
    std::string name;
    std::string content;
    // php.ini directives that ${NAME} may find: "-d" for PHP, the engine's php.ini table here
    // (for good: their names are used by no other file).
    PhpDefinitions phpIni = {};
};

// gtest prints a fixture by its name, not by its content, which can run to thousands of bytes.
void PrintTo(const IniFixture& fixture, std::ostream* out)
{
    *out << fixture.name;
}

// What administrators write, the cases that the configuration layer's tests use, and the corners
// of the format: PHP's own reading of each is what the engine must give.
const IniFixture fixtures[] = {
    // Written for the product, as reported against the earlier reduced parser.
    {"NullValue", "vorl.x = null\nvorl.y = NULL\n"},
    {"SingleQuotedLogDirectory", "vorl.log_dir = '/var/log/p'\n"},
    {"ByteOrderMark", "\xEF\xBB\xBFvorl.x = 1\nvorl.y = 2\n"},
    {"EscapedQuotes", "vorl.x = \"say \\\"hi\\\"\"\n"},
    {"EscapedBackslash", "vorl.x = \"a\\\\b\"\n"},
    {"HomeVariable", "vorl.x = ${HOME}/conf\nvorl.y = \"${HOME}/conf\"\n"},
    {"QuotedValueOverTwoLines", "vorl.x = \"first\nsecond\"\nvorl.y = 2\n"},
    {"QuotedThenUnquoted", "vorl.x = \"foo\"bar\n"},
    {"ApostropheInUnquotedValue", "vorl.x = O'Brien\nvorl.y = 2\n"},
    {"CarriageReturnLineEnds", "vorl.a = 1\rvorl.b = 2\rvorl.c = 3\r"},
    {"CommentAfterBareKey", "vorl.flag ; enable=1\nvorl.y = 2\n"},
    {"ListEntries", "vorl.list[] = a\nvorl.list[] = b\nvorl.after = kept\n"},
    {"UnquotedEqualsSign", "vorl.a = 1\nvorl.x = a=b\nvorl.z = 3\n"},
    {"UnquotedExclamationMark", "vorl.a = 1\nvorl.x = Hello!\nvorl.z = 3\n"},
    {"UnquotedParenthesis", "vorl.a = 1\nvorl.x = value)\n"},
    {"OperatorBeforeAValue", "vorl.x = |value\n"},

    // The files of the configuration tests.
    {"ProductFileOfTheConfigurationTests",
     "vorl = short\nVorl.x = wrong case\nvorl_x = underscore\nvorl.x = dot\nvorl_ = five\n"
     "vorl.novalue\npellonic.a = p1\npellonic_b = p2\nstrovane.c = s1\nstrovane_d = s2\n"
     "Pellonic.e = no\nother.f = no\n[section]\nvorl.empty =\nvorl.flag = on\n"},
    {"PhpIniOfTheConfigurationTests",
     "[PHP]\nvorl.conf_dir = /opt/conf\nflag = On\nbare\nvorl.log_dir = \"/var/log/p\"\n"},
    {"LaterLineWins", "vorl.key = one-first\nvorl.key = one\nvorl.only_one = x\n"},
    {"PushedDirectives", "vorl.checked = bad\nvorl_tarvish.log_verbosity_level = 3\n"
                         "vorl.unregistered = kept\nvorl.plain = pushed\n"},
    {"ReloadedDirectives", "vorl.install_dir = /from/file\npellonic.cache_size = 1\n"
                           "pellonic.unlisted = 1\nstrovane.mode = fast\nvorl_agent.timeout = 5\n"},
    {"EarlierNormalModeTable",
     "; a comment\n\n[Section One]\nplain = value with blanks   ; trailing comment\n"
     "  indented=x\r\nquoted = \"  kept ; as is  \"\nempty =\nbare_key\nt1 = On\nt2 = yes\n"
     "t3 = TRUE\nf1 = off\nf2 = No\nf3 = false\nf4 = none\nliteral = \"off\"\n"
     "last = no newline"},
    {"UnterminatedQuote", "a = 1\nb = \"unterminated\nc = 3\n"},
    {"EqualsSignAlone", "a = 1\n=\n"},
    {"MissingKey", "  = value\n"},
    {"UnterminatedSection", "[open\na = 1\n"},
    {"TextAfterQuotedValue", "k = \"v\" tail\n"},
    {"QuoteInsideUnquotedValue", "k = a\"b\n"},
    {"NulByteInValue", std::string("a = 1\nb = x\0y\nc = 3\n", 20)},
    {"LineOfQuotes", "a = 1\n" + std::string(4096, '"') + "\n"},
    {"ExampleProductFile", "; The product's extra ini file: its values win over php.ini.\n"
                           "[vorl_tarvish]\nvorl_tarvish.log_verbosity_level = 3\n"
                           "vorl.node_id = 1\n"},
    {"ExamplePhpIni",
     "; php.ini of the example host. Directories are relative to examples/, where the run "
     "command\n; starts the host.\nextension = ../build/module/vorl_tarvish.so\n\n"
     "vorl.conf_dir = conf\nvorl.ini_file = vorl.ini\nvorl.install_dir = install\n"
     "vorl.log_dir = logs\n\n; The product's own ini file (conf/vorl.ini) raises this to 3.\n"
     "vorl_tarvish.log_verbosity_level = 0\n"},

    // What administrators write.
    {"WindowsProductFile",
     "; Vorl product settings\r\n[vorl]\r\nvorl.install_dir = \"C:\\Program Files\\Vorl\"\r\n"
     "vorl.log_dir = C:\\Vorl\\logs\r\nvorl.node_id = 7\r\n\r\n[pellonic]\r\n"
     "pellonic.cache_size = 64\r\n"},
    {"PhpIniExcerpt",
     "[PHP]\n;;;;;;;;;;;;;;;;;;;\n; Resource Limits ;\n;;;;;;;;;;;;;;;;;;;\nmemory_limit = 128M\n"
     "upload_max_filesize = 2M\nshort_open_tag = Off\nprecision = 14\n"
     "include_path = \".:/usr/share/php\"\n[Date]\ndate.timezone = \"Europe/Berlin\"\n"
     "[Session]\nsession.save_path = \"/var/lib/php/sessions\"\nsession.name = PHPSESSID\n"},
    {"QuotedPathWithBlanks", "vorl.install_dir = \"/opt/Vorl Product/install\"\n"},
    {"TrailingBackslashBeforeClosingQuote", "vorl.x = \"C:\\Vorl\\\"\nvorl.y = 1\n"},
    {"UnknownEscapesKept", "vorl.x = \"C:\\new\\table \\t \\x41\"\n"},
    {"DollarSigns", "vorl.x = /tmp/$USER/x\nvorl.y = \"cost: \\$5, $ alone\"\nvorl.z = a$\n"},
    {"HashIsNoComment", "# vorl.old = x\nvorl.y = 1 # not a comment\n"},
    {"BlanksAndTabsAroundEquals", "vorl.a\t=\tvalue\t\nvorl.b   =   two  words   \n"
                                  "  vorl.c=x\nvorl.d =\"q\"  \n"},
    {"EmptyValues", "a =\nb = \"\"\nc = ;comment\nd=\ne = ''\nf = \"\" \"\"\n"},
    {"KeywordsInAnyCase", "a = On\nb = oFF\nc = YES\nd = no\ne = True\nf = FALSE\ng = None\n"
                          "h = nUlL\ni = \"on\"\nj = 'none'\nk = onion\nl = none.ini\n"},
    {"KeywordFollowedByText", "vorl.a = 1\nvorl.enabled = on # yes\n"},
    {"KeywordAsKey", "vorl.a = 1\non = 1\n"},
    {"KeywordAsIndentedKey", "  on = 1\n  none = 2\n"},
    {"Numbers", "a = -1\nb = 1.5\nc = 0x1F\nd = 1e3\ne = 007\nf = .5\ng = 1.\n"},
    {"PhpIniVariable",
     "vorl.log_dir = ${vorl.ini_test_root}/logs\n",
     {{"vorl.ini_test_root", "/opt/vorl"}}},
    {"PhpIniVariableWinsOverTheEnvironment",
     "vorl.x = ${VORL_INI_TEST_PRECEDENCE}\n",
     {{"VORL_INI_TEST_PRECEDENCE", "from php.ini"}}},
    {"EnvironmentVariable", "vorl.x = ${VORL_INI_TEST_HOME}\n"},
    {"UnsetVariable", "vorl.x = \"[${VORL_INI_TEST_UNSET}]\"\nvorl.y = ${VORL_INI_TEST_UNSET}\n"},
    {"VariableWithBlanks", "vorl.x = ${ HOME }\n"},
    {"EscapedVariable", "vorl.x = \"\\${HOME} is ${HOME}\"\n"},
    {"EarlierEntryAsVariable", "vorl.root = /srv\nvorl.data = ${vorl.root}/data\n"},
    {"QuotedValueWithCrLfInside", "vorl.x = \"one\r\ntwo\"\r\nvorl.y = Hello!\r\n"},
    {"SingleQuotedOverTwoLines", "vorl.x = 'one\ntwo'\nvorl.y = 1\nvorl.z = Hello!\n"},
    {"Sections", "top = 1\n[first]\na = 1\n[ spaced ]\nb = 2\n[\"quoted section\"]\nc = 3\n"
                 "[${HOME}]\nd = 4\n[a\\]b]\ne = 5\n[]\nf = 6\n"},
    {"RepeatedSectionReplacesTheEarlier", "[s]\na = 1\n[t]\nb = 2\n[s]\nc = 3\n"},
    {"SectionNamedAfterAKey", "x = 1\n[x]\ny = 2\n"},
    {"EntryOnTheSectionLine", "[s] a = 1\nb = Hello!\n"},
    {"IndexedEntries", "a[] = 1\na[] = 2\na[x] = 3\na[5] = 4\na[] = 5\na[-3] = 6\na[] = 7\n"
                       "b[01] = 1\nb[1] = 2\nb[1.5] = 3\nc[\"q q\"] = 1\nc['r'] = 2\n"
                       "c[${HOME}] = 3\nc[ x ] = 4\n"},
    {"IndexedThenPlainAndBack", "a = s\na[] = 1\nb[] = 1\nb = s\n"},
    {"IndexWithoutValue", "vorl.a = 1\nvorl.list[x]\n"},
    {"UnterminatedIndex", "vorl.a = 1\nvorl.list[x\n"},
    {"EmptyKeyWithIndex", "  [x] = 1\n"},
    {"OddKeys", "a]b = 1\na'b = 2\nkey with blanks = 3\nk.e-y:1 = 4\n@at = 5\n"},
    {"TabInsideKey", "vorl.a\tvorl.b = c\n"},
    {"EmptyQuotesEndTheValue", "vorl.x = a''b = 5\nvorl.y = 1\n"},
    {"UnclosedSingleQuoteEndsTheFile", "vorl.x = a'b\nvorl.y = 1\n"},
    {"Utf8Values", "vorl.name = Zoë Müller\nvorl.city = \"Zürich\"\n"},
    {"LongValue", "vorl.x = " + std::string(5000, 'v') + "\n"},
    {"CommentAtTheEndWithoutNewline", "vorl.x = 1 ; last"},
    {"ValueAtTheEndWithBlanks", "vorl.x = 1  "},
    {"CommentRightAfterEquals", "vorl.x = 1\nvorl.y = ;c"},
    {"BrokenVariables", "vorl.a = 1\nvorl.x = ${}\n"},
    {"UnclosedVariable", "vorl.a = 1\nvorl.x = ${HOME\n"},
    {"UnterminatedQuoteAtTheEnd", "vorl.a = 1\nvorl.x = \"open"},
    {"DollarAndBackslashAtTheEnd", "vorl.a = 1\nvorl.x = x$\\"},
    // Constants and expressions.
    {"DebianErrorReporting", "error_reporting = E_ALL & ~E_DEPRECATED & ~E_STRICT\n"},
    {"ErrorLevels",
     "a = E_ERROR\nb = E_WARNING\nc = E_PARSE\nd = E_NOTICE\ne = E_CORE_ERROR\n"
     "f = E_CORE_WARNING\ng = E_COMPILE_ERROR\nh = E_COMPILE_WARNING\ni = E_USER_ERROR\n"
     "j = E_USER_WARNING\nk = E_USER_NOTICE\nl = E_STRICT\nm = E_RECOVERABLE_ERROR\n"
     "n = E_DEPRECATED\no = E_USER_DEPRECATED\np = E_ALL\n"},
    {"ConstantsAmongText",
     "a = \"x\" E_ALL\nb = E_ALL'x'\nc = E_ALL E_STRICT\nd = E_ALLx\ne = e_all\nf = \"E_ALL\"\n"
     "g = 'E_ALL'\nh = E_ALL.x\ni = xE_ALL\nj = E_ALL${VORL_INI_TEST_HOME}\nk = E_ALL$x\n"
     "l = \" E_ALL\"E_ALL\nm = E_ALL   ; comment\nn = $E_ALL\n"},
    {"UnknownNamesStayText", "a = VORL_NO_CONSTANT\nb = PHP_VORL_X | 1\nc = E_\n"},
    {"Operators", "a = 1 | 2\nb = 3 & 1\nc = 5 ^ 1\nd = ~0\ne = !0\nf = !1\ng = 1 | 2 & 0\n"
                  "h = ~1 | 1\ni = !1 | 2\nj = 6 ^ 3 & 1\nk = ~~5\nl = !!1\nm = ~!0\nn = !~0\n"
                  "o = 1|2\np = 1\t|\t2\nq = E_ALL & ~E_NOTICE | E_STRICT ; comment\n"},
    {"OperatorsWithoutBlanks", "a = 6^3\nb = 3&1\nc = (1)|2\nd = E_ALL^E_NOTICE\ne = ~1^!0\n"
                               "f = 1|2&3^4\ng = (1|2)^(4&5)\nh = ~(1)^!(0)\ni = !E_ALL|~E_ALL\n"
                               "j = 1^\"2\"\nk = '1'&3\nl = ${VORL_INI_TEST_HOME}|1\nm = a^b\n"},
    {"Parentheses", "a = (1 | 2) & 2\nb = ((1))\nc = ( 1 )\nd = ~(1)\ne = (  1  |  2  )\n"
                    "f = !(1 | 2)\ng = (\t1\t)\nh = (E_ALL)\ni = (1) | 2\n"},
    {"OperandsAsPhpReadsThem",
     "a = abc | 1\nb = \"5\" | 2\nc = 1.5 | 2\nd = ~1.5\ne = 0x10 | 1\nf = 1e3 | 1\n"
     "g = 2147483648 | 0\nh = 4294967297 | 0\ni = 99999999999999999999 | 0\nj = \" 12\" | 0\n"
     "k = ${VORL_INI_TEST_HOME} | 1\nl = 'x' | 1\nm = \"x\" 1 | 2\nn = 1 | 2 \"x\"\n"
     "o = -99999999999999999999 | 0\np = ~2147483647\nq = !4294967296\nr = 2147483648\n"},
    {"ConstantsAsKeysIndexesAndSections",
     "E_ALL = 1\na[E_ALL] = x\na[ E_NOTICE] = y\na[E_ALL ] = z\na[\"E_ALL\"] = w\n"
     "a[E_ALL'x'] = v\na[~1] = u\na[1|2] = t\n[E_ALL]\nb = 1\n[E_ALL \"x\"]\nc = 2\n"},
    {"UnclosedParenthesis", "a = 1\nb = (1 | 2\nc = 3\n"},
    {"ParenthesisClosedTwice", "a = 1\nb = (1 | 2))\n"},
    {"OperatorWithoutOperand", "a = 1\nb = 1 |\nc = 3\n"},
    {"TextAfterParentheses", "a = 1\nb = (1) x\n"},
    {"TextInParenthesesAfterParentheses", "a = 1\nb = ((1) x\n"},
    {"KeywordAsOperand", "a = 1\nb = 1 | on\n"},
    {"DoubledOperator", "a = 1\nb = 1 || 2\n"},
    {"PrefixOperatorAfterText", "a = 1\nb = 1 ~ 2\n"},
    {"EmptyParentheses", "a = 1\nb = ()\n"},
    {"NestingAtPhpsLimit", "a = " + std::string(9993, '(') + "1" + std::string(9993, ')') + "\n"},
    {"NestingBeyondPhpsLimit",
     "a = 1\nb = " + std::string(9994, '(') + "1" + std::string(9994, ')') + "\n"},
    {"QuotesNestedAtPhpsLimit", "a[x] = " + std::string(9988, '(') + "\"${VORL_INI_TEST_HOME}\"" +
                                    std::string(9988, ')') + "\n"},
    {"QuotesNestedBeyondPhpsLimit", "a[x] = " + std::string(9989, '(') +
                                        "\"${VORL_INI_TEST_HOME}\"" + std::string(9989, ')') +
                                        "\n"},
    {"QuoteAfterIndexAndBlank", "a = 1\nb[x] \"v\"\n"},
    {"OperatorAfterIndexAndBlanks", "a = 1\nb[x]  ~\n"},
    {"TabAfterIndex", "a = 1\nb[x] \t~\n"},
    // The php.ini table as PHP keeps it.
    {"PathSectionLeavesTheGlobalTable",
     "vorl.log_dir = /var/log/p\n[PATH=/srv/other]\nvorl.log_dir = /srv/other/logs\n"
     "[PHP]\nvorl.after = a\n"},
    {"HostSectionLeavesTheGlobalTable",
     "vorl.a = 1\n[HOST=www.example.com]\nvorl.a = 2\nvorl.b = ${vorl.a}\n"},
    {"SectionsThatOnlyLookLikeHostOrPath",
     "[HOST]\na = 1\n[PATH]\nb = 2\n[ HOST=x]\nc = 3\n[xPATH=/]\nd = 4\n[Hos]\ne = 5\n"},
    {"HostOrPathInAnyCaseAndLonger", "a = 1\n[hosting]\nb = 2\n"},
    {"QuotedPathSection", "a = 1\n[\"Path=/q\"]\nb = 2\n"},
    {"HostSectionKeptInLowerCase", "; upper\n[\"HOST=UPPER\"]\nx = 1\n"},
    {"PathSectionKeptWithoutEndingSlashes", "; /a/b\n[\"PATH=/a/b//\"]\nx = 1\n[other]\ny = 2\n"},
    {"HostSectionsOfOneKeyMerge",
     "a[] = 1\n[\"HOST=a\"]\nx = 1\n[\"HOST=b\"]\ny = 2\n[\"HOST=a\"]\nz = 3\nx = 4\n"},
    {"HostSectionOfAKeyWithATextChangesNoTarget",
     "a = t\n[\"HOST=a\"]\nx = 1\nextension = vorl_none.so\nl[] = 1\n[\"HOST=b\"]\ny = 2\n"
     "[\"HOST=a\"]\nz = 3\n"},
    {"OrdinarySectionAfterAPathSectionLoadsExtensions",
     "; /srv/other\n[PATH=/srv/other]\nx = 1\nextension = vorl_none_a.so\n[vorl]\n"
     "extension = vorl_none_b.so\nzend_extension = vorl_none_c.so\ny = 2\n[HOST=h]\n"
     "extension = vorl_none_d.so\n[\"PHP\"]\nzend_extension = vorl_none_e.so\n"},
    {"HostOrPathSectionsWithoutAKey",
     "[PATH]\nextension = vorl_none_a.so\nx = 1\n[vorl]\nextension = vorl_none_b.so\n[host]\n"
     "zend_extension = vorl_none_c.so\n[HoSt]\ny = 2\n"},
    {"HostOrPathSectionWithoutAKeyKeepsTheArray",
     "; /p\n[PATH=/p]\na = 1\n[path]\nextension = vorl_none_a.so\n[x]\nb = 2\n"
     "extension = vorl_none_b.so\n"},
    // Two backslashes before "]" in the file: one would escape it, and the syntax error would end
    // the file before the six sections after it.
    {"SectionKeysTrimmedAsPhpTrimsThem",
     "[HOST= =Www.Example.COM/]\na = 1\n[PATH=\t=/srv//\\\\]\nb = 2\n[path==/]\nc = 3\n"
     "[PATH=a b/ ]\nd = 4\n[pathx]\ne = 5\n[HOST===]\nf = 6\n[HOSTNAME]\ng = 7\n"},
    {"HostSectionOfAnArrayKey", "k[] = 1\n[HOST=k]\nx = 2\nk[] = 3\n"},
    {"IndexedEntriesInAPathSection",
     "; /p\n[PATH=/p]\nl[] = 1\nl[x] = 2\nextension[] = vorl_none_a.so\nl[] = 3\n"},
    {"PathSectionWithoutEntries", "; /empty\n[PATH=/empty]\n"},
    {"NulInsideKey", std::string("vorl.log_dir = /real\nvorl.log_dir\0x = /evil\n", 44)},
    {"NulInsideQuotedValue", std::string("a = \"x\0y\"\nb = 1\n", 16)},
    {"ExtensionEntries",
     "extension = vorl_none_a.so\nExtension = vorl_none_b.so\nzend_extension = vorl_none_c.so\n"
     "extension[] = vorl_none_d\nkept = 1\n"},
    {"OnlyComments", "; nothing\n;; but comments\n\n"},
    {"EmptyFile", ""},
};

// Runs ReadAsPhpReadsIt once for each fixture.
class IniDifferential : public ::testing::TestWithParam<IniFixture>
{
protected:
    static void SetUpTestSuite()
    {
        // Set once for the suite, before any fixture runs. The PHP processes started later inherit
        // them, so ${VORL_INI_TEST_HOME} reads the same on both sides.
        setenv("VORL_INI_TEST_HOME", "/home/admin", 1);
        // Set in the environment so that PhpIniVariableWinsOverTheEnvironment can show the php.ini
        // entry of the same name winning.
        setenv("VORL_INI_TEST_PRECEDENCE", "from the environment", 1);
        // Removed so that UnsetVariable finds no value, whatever the environment that started the
        // tests held.
        unsetenv("VORL_INI_TEST_UNSET");
    }
};

TEST_P(IniDifferential, ReadAsPhpReadsIt)
{
    const IniFixture& fixture = GetParam();
    TempDir dir;
    // A new directory and file for each fixture, named after it.
    const std::string path = dir.file(fixture.name + ".ini");
    writeFile(path, fixture.content);
    // The engine gets the fixture's php.ini entries in its table, just as PHP receives them as -d
    // definitions through phpParseIniFiles.
    for (const auto& [name, value] : fixture.phpIni)
        vorl_configuration_set(name.c_str(), value.c_str());

    // One path gives one reading. An empty vector means PHP could not be run, which the assertion
    // reports instead of comparing.
    const std::vector<std::string> php = phpParseIniFiles({path}, fixture.phpIni);
    ASSERT_EQ(1u, php.size()) << "PHP 8.2 could not be run";
    // PHP's text is the expectation and the engine's dump must equal it byte for byte.
    EXPECT_EQ(php[0], dumpAsParseIniFile(path)) << "as parse_ini_file reads it";
    // PHP applies -d definitions after loading php.ini: a file that uses them is not compared so.
    if (fixture.phpIni.empty()) {
        // The fixture is loaded as php.ini with no definitions, and its own keys are the ones
        // looked up afterwards.
        const PhpStartup startup{path, {}, path};
        EXPECT_EQ(phpStartedUp(startup), dumpAsStartedUp(startup)) << "as loaded as php.ini";
    }
}

// Test names come from the fixture names, which are written in plain letters so that gtest accepts
// them.
INSTANTIATE_TEST_SUITE_P(Files, IniDifferential, ::testing::ValuesIn(fixtures),
                         [](const auto& info) { return info.param.name; });

// Every byte in every place of unquoted text, first and after other text: in a value, a key, a
// section name and an index. What PHP makes of each file says what the byte does there: whether
// it belongs to the text, ends it, or is out of place.
TEST(IniDifferentialBytes, EveryByteInEveryPlace)
{
    // Each pair goes around the byte: in a value after text and first in it, in a key after text
    // and first, and likewise in a section name and an index. The line that follows shows whether
    // reading went on past the byte.
    const std::pair<std::string, std::string> places[] = {
        {"k = a", "b\nz = 1\n"}, {"k = ", "b\nz = 1\n"}, {"a", "b = v\nz = 1\n"},
        {"", "b = v\nz = 1\n"},  {"[a", "b]\nk = v\n"},  {"[", "b]\nk = v\n"},
        {"k[a", "b] = v\n"},     {"k[", "b] = v\n"},
    };
    TempDir dir;
    std::vector<std::string> paths;
    // 256 bytes in 8 places make 2048 files. The byte and the running count in each name keep the
    // names distinct.
    for (int byte = 0; byte < 256; ++byte) {
        for (const auto& [before, after] : places) {
            paths.push_back(
                dir.file(std::to_string(byte) + "-" + std::to_string(paths.size()) + ".ini"));
            writeFile(paths.back(), before + std::string(1, static_cast<char>(byte)) + after);
        }
    }
    // All 2048 files are read by PHP together, so one missing reading fails the whole comparison.
    const std::vector<std::string> php = phpParseIniFiles(paths);
    ASSERT_EQ(paths.size(), php.size()) << "PHP 8.2 could not be run";
    // The places vary fastest, so i / 8 is the byte: file 17 holds byte 2 in place 1.
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(php[i], dumpAsParseIniFile(paths[i]))
            << "byte " << i / std::size(places) << " in "
            << canonicalText(readFile(paths[i]), false);
}

// -d definitions, read after php.ini as PHP's command line reads them.
struct DefinitionsCase {
    // The case's name, used as the test's name.
    std::string name;
    // The -d texts, in the order the command line gives them.
    std::vector<std::string> definitions;
    // The text of a php.ini that is read before the definitions.
    std::string phpIni = ""; // none when empty
};

// gtest prints the case by its name.
void PrintTo(const DefinitionsCase& definitions, std::ostream* out)
{
    *out << definitions.name;
}

// The UTF-8 byte-order mark, EF BB BF.
const std::string BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Each case is one command line. PHP's start-up and the engine's are compared on the extensions
// tried and on the keys of the definitions and of the php.ini.
const DefinitionsCase definitionsCases[] = {
    {"QuotedValue", {"vorl.log_dir=\"logs\"", "vorl.x='raw'", "vorl.y=\"a\"b"}},
    {"Expression", {"x=E_ALL & ~E_NOTICE", "y=1|2", "z=~1"}},
    {"NameAlone", {"vorl.flag", "other"}},
    {"ValuesQuotedFirst",
     {"a=/var/log", "b= spaced", "c=(1|2)", "d=-5", "e=\xC3\xA9|1", "f=;not a comment", "g=[x]",
      "h=${VORL_INI_TEST_HOME}", "i=~1", "j=!0", "k=.5", "l=$x", "m=\\"}},
    {"ValuesKeptAsWritten",
     {"a=on", "b=E_ALL", "c=1|2", "d=", "e=x ; comment", "f=a b", "g=Off", "h=1 & 3", "i=none"}},
    {"ExtensionLines",
     {"extension=vorl_none_a.so", "zend_extension=vorl_none_b.so",
      "Extension=/nonexistent/vorl_none_c.so", "ZEND_EXTENSION=/nonexistent/vorl_none_d.so",
      "extension"}},
    {"AfterAPhpIniThatEndsInAPathSection",
     {"x=1", "extension=vorl_none_b.so", "y=${a}", "b=3"},
     "; /srv/other\na = from php.ini\nextension = vorl_none_a.so\n[PATH=/srv/other]\nb = 2\n"},
    {"SectionsInsideDefinitions",
     {"x=1\n[HOST=h]\ny=2", "extension=vorl_none_a.so", "[v]\nextension=vorl_none_b.so", "z=3"}},
    {"UnterminatedQuoteSpansTheNextDefinitions", {"a=\"x", "b=2", "c=\"", "d=4"}},
    {"SyntaxErrorEndsTheDefinitions", {"a=1", "b=x)", "c=3"}},
    {"IndexedDefinitions", {"l[]=1", "l[x]=2", "m=t", "m[]=1"}},
    // The mark that a file may begin with is a key's bytes at the start of the definitions.
    {"ByteOrderMarkBeforeTheFirstDefinition",
     {BYTE_ORDER_MARK + "extension=/nonexistent/vorl_none_a.so", BYTE_ORDER_MARK + "x=1"}},
    {"ByteOrderMarkBeforeTheFirstDefinitionAfterAPhpIni",
     {BYTE_ORDER_MARK + "zend_extension=/nonexistent/vorl_none_b.so"},
     "a = 1\n"},
};

// Only "h=${VORL_INI_TEST_HOME}" among the cases needs a variable from the environment.
class DefinitionsDifferential : public ::testing::TestWithParam<DefinitionsCase>
{
protected:
    static void SetUpTestSuite() { setenv("VORL_INI_TEST_HOME", "/home/admin", 1); }
};

TEST_P(DefinitionsDifferential, ReadAsPhpsCommandLineReadsThem)
{
    const DefinitionsCase& definitions = GetParam();
    TempDir dir;
    // Starts with no php.ini. The keys to look up come from a file written below.
    PhpStartup startup{"", definitions.definitions, dir.file("keys")};
    // A line end before the definitions' keys keeps a byte-order mark of the first among them.
    std::string keys = definitions.phpIni + "\n";
    // One key line per definition, after the php.ini's lines, so the definitions' keys and the
    // php.ini's are all looked up.
    for (const std::string& definition : definitions.definitions)
        keys += definition + "\n";
    writeFile(startup.keysFrom, keys);
    // An empty phpIni means no php.ini at all, so none is written or passed.
    if (!definitions.phpIni.empty()) {
        startup.phpIni = dir.file("php.ini");
        writeFile(startup.phpIni, definitions.phpIni);
    }
    // Both sides read quiet_startup.ini between the php.ini and the definitions, as PhpStartup
    // lays down.
    EXPECT_EQ(phpStartedUp(startup), dumpAsStartedUp(startup));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, DefinitionsDifferential,
                         ::testing::ValuesIn(definitionsCases),
                         [](const auto& info) { return info.param.name; });

// The dump without the directives that PHP's command line sets itself after loading php.ini.
std::string withoutCommandLineSettings(const std::string& dump)
{
    // PHP's command line gives these their own values after loading php.ini. A dump of PHP shows
    // those values, not the file's.
    static const std::vector<std::string> settings = {
        "html_errors",    "implicit_flush",   "max_execution_time",
        "max_input_time", "output_buffering", "register_argc_argv",
    };
    std::string kept;
    for (const std::string& line : splitLines(dump)) {
        const bool setByTheCommandLine =
            std::any_of(settings.begin(), settings.end(), [&line](const std::string& name) {
                // Matches the dump's "[name]=" prefix. Its length is the name plus three bytes for
                // "[", "]" and "=": "html_errors" compares the first 14 bytes with
                // "[html_errors]=".
                return line.compare(0, name.size() + 3, "[" + name + "]=") == 0;
            });
        if (!setByTheCommandLine)
            kept += line + "\n";
    }
    // Each kept line ends in "\n" again, so dumps that differ only elsewhere still compare equal.
    return kept;
}

// The php.ini that Debian's php8.2-cli installs, with a product's lines appended, as an
// administrator who moves it onto a host would have it.
TEST(IniDifferentialDistribution, DebiansPhpIniWithAProductsLines)
{
    // readFile gives an empty text when the file cannot be read, and the assertion below then
    // names the package that installs it.
    const std::string distribution = readFile("/etc/php/8.2/cli/php.ini");
    ASSERT_NE("", distribution) << "php8.2-cli installs it";
    TempDir dir;
    const std::string path = dir.file("php.ini");
    // The product's lines are appended after a line end, so they start on a line of their own. The
    // file ends in a PATH section that sets vorl.conf_dir a second time.
    writeFile(path, distribution + "\nvorl.conf_dir = /opt/vorl/conf\nvorl.ini_file = vorl.ini\n"
                                   "vorl_tarvish.log_verbosity_level = 3\n"
                                   "[PATH=/srv/other]\nvorl.conf_dir = /srv/other/conf\n");
    const std::vector<std::string> php = phpParseIniFiles({path});
    ASSERT_EQ(1u, php.size()) << "PHP 8.2 could not be run";
    EXPECT_EQ(php[0], dumpAsParseIniFile(path)) << "as parse_ini_file reads it";
    const PhpStartup startup{path, {}, path};
    const std::string loaded = phpStartedUp(startup);
    // Shows that PHP read the distribution's settings: E_ALL & ~E_DEPRECATED & ~E_STRICT is 32767
    // - 8192 - 2048 = 22527.
    EXPECT_NE(std::string::npos, loaded.find("[error_reporting]=22527\n")) << loaded;
    // Both sides drop the six command-line settings before comparing, because PHP's dump holds the
    // command line's values for them and not the file's.
    EXPECT_EQ(withoutCommandLineSettings(loaded),
              withoutCommandLineSettings(dumpAsStartedUp(startup)))
        << "as loaded as php.ini";
}

} // namespace
