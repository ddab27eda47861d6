// The engine's ini parser on real files: the events of its normal mode with their operands (what
// the comparison with real PHP cannot see: keys without a value, the event kinds, the NULL
// operands), ${NAME} from php.ini and the environment, constants and expressions, malformed
// input that must give PHP's warning once and stop without reading past the end, the events
// before it delivered, and files that cannot be read whole, of which nothing is parsed.
#include "engine/configuration.h"
#include "engine/ini_parser.h"

#include "tests/common/CapturedErrors.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// One event as "kind:key=value[index]", "kind:key" when it has no value.
std::vector<std::string> events;

// Parses ini text with vorl_parse_ini_file and compares what it delivers. The fixture writes each
// content to the same temporary file and opens it as a stdio handle. It clears the shared events
// vector and the captured error reports before each parse, so one case never sees another's
// output. The recordEvent callback turns every event into a "kind:key=value[index]" string,
// checking the operands' shape as it goes. The file-handle cases run in a child process and report
// only through its exit status.
std::string text(const vorl_value* value)
{
    // Reading val[len] checks that each operand string carries a terminating NUL beyond its
    // counted length.
    EXPECT_EQ(VORL_IS_STRING, value->type);
    EXPECT_EQ('\0', value->value.str.val[value->value.str.len]);
    return std::string(value->value.str.val, static_cast<size_t>(value->value.str.len));
}

void recordEvent(vorl_value* key, vorl_value* value, vorl_value* index, int kind, void* argument)
{
    EXPECT_EQ(nullptr, argument);
    // Only array entries carry an index; "list[] = first" still gets one, an empty string, as
    // "3:list=first[]" below shows.
    EXPECT_EQ(kind == VORL_INI_PARSER_POP_ENTRY, index != nullptr);
    EXPECT_TRUE(kind != VORL_INI_PARSER_SECTION || !value);
    // The expected lists below read kind 1 for a plain entry, 2 for a section and 3 for an array
    // entry.
    std::string event = std::to_string(kind) + ":" + text(key);
    // A key with no value gets no "=", so "1:bare_key" stays distinct from "1:empty=", whose value
    // is an empty string.
    if (value)
        event += "=" + text(value);
    if (index)
        event += "[" + text(index) + "]";
    events.push_back(event);
}

class IniParserTest : public ::testing::Test
{
protected:
    // Parses the content through a stdio handle, as the configuration layer does.
    int parse(const std::string& content)
    {
        // The path is the same for every parse, so warningFor can name it in the expected warning
        // text.
        const std::string path = dir.file("test.ini");
        writeFile(path, content);
        vorl_file_handle file{};
        file.type = VORL_HANDLE_FP;
        file.filename = path.c_str();
        // The stream is handed over to the parser, which must close it and null the pointer, as
        // checked after the call.
        file.handle.fp = fopen(path.c_str(), "r");
        // Both the events and the reports are shared, so they must be emptied here before each
        // parse.
        events.clear();
        errors.reports().clear();
        const int result =
            vorl_parse_ini_file(&file, 1, VORL_INI_SCANNER_NORMAL, recordEvent, nullptr);
        EXPECT_EQ(nullptr, file.handle.fp) << "the parser closes the stream it took over";
        return result;
    }

    std::string warningFor(const std::string& message, int line)
    {
        return message + " in " + dir.file("test.ini") + " on line " + std::to_string(line);
    }

    TempDir dir;
    CapturedErrors errors;
};

TEST_F(IniParserTest, NormalModeEvents)
{
    // The content starts with a UTF-8 byte order mark and a comment, neither of which yields an
    // event, and mixes "\r\n" and bare "\r" line ends.
    const std::string content = "\xEF\xBB\xBF; a comment\n"
                                "\n"
                                "[Section One]\n"
                                "plain = value with blanks   ; trailing comment\n"
                                "  indented=x\r\n"
                                "quoted = \"  kept ; as is  \"\n"
                                "escaped = \"say \\\"hi\\\" \\\\ \\$ \\n\"\r"
                                "single = 'C:\\dir\\'\n"
                                "joined = \"a\"b'c' d\n"
                                "empty =\n"
                                "bare_key\n"
                                "flag ; enable=1\n"
                                "t1 = On\nt2 = yes\nt3 = TRUE\n"
                                "f1 = off\nf2 = No\nf3 = false\nf4 = none\nn1 = NULL\n"
                                "literal = \"off\"\n"
                                "multi = \"line one\nline two\"\n"
                                "list[] = first\n"
                                "list[ key ] = second\n"
                                "[]\n"
                                "last = without newline";
    ASSERT_EQ(0, parse(content));
    // On, yes and TRUE become "1"; off, No, false, none and NULL become empty text; a quoted "off"
    // stays text. "[]" opens a section with an empty name, and "[ key ]" loses only its leading
    // blank.
    const std::vector<std::string> expected = {
        "2:Section One",
        "1:plain=value with blanks",
        "1:indented=x",
        "1:quoted=  kept ; as is  ",
        "1:escaped=say \"hi\" \\ $ \\n",
        "1:single=C:\\dir\\",
        "1:joined=abc d",
        "1:empty=",
        "1:bare_key",
        "1:flag",
        "1:t1=1",
        "1:t2=1",
        "1:t3=1",
        "1:f1=",
        "1:f2=",
        "1:f3=",
        "1:f4=",
        "1:n1=",
        "1:literal=off",
        "1:multi=line one\nline two",
        "3:list=first[]",
        "3:list=second[key ]",
        "2:",
        "1:last=without newline",
    };
    EXPECT_EQ(expected, events);
    EXPECT_TRUE(errors.reports().empty());
}

TEST_F(IniParserTest, VariablesFromPhpIniThenTheEnvironment)
{
    // The same name is set both in the configuration and in the environment; the expected
    // "/from/php-ini" shows the configuration wins.
    vorl_configuration_set("vorl.parser_test_dir", "/from/php-ini");
    setenv("vorl.parser_test_dir", "/from/environment", 1);
    setenv("VORL_PARSER_TEST_HOME", "/home/admin", 1);
    unsetenv("VORL_PARSER_TEST_UNSET");
    ASSERT_EQ(0, parse("a = ${vorl.parser_test_dir}/x\n"
                       "b = \"${VORL_PARSER_TEST_HOME}/conf\"\n"
                       "c = [${ VORL_PARSER_TEST_UNSET }]\n"
                       "d = \"\\${VORL_PARSER_TEST_HOME}\" $HOME\n"));
    // An unset variable gives empty text, while "\${" and a "$" without braces stay as written.
    const std::vector<std::string> expected = {
        "1:a=/from/php-ini/x",
        "1:b=/home/admin/conf",
        "1:c=[]",
        "1:d=${VORL_PARSER_TEST_HOME}$HOME",
    };
    EXPECT_EQ(expected, events);
}

TEST_F(IniParserTest, ExpressionsAndConstantsAsPhpComputesThem)
{
    ASSERT_EQ(0, parse("error_reporting = E_ALL & ~E_DEPRECATED & ~E_STRICT\n"
                       "joined = \"x\" E_ALL\n"
                       "inverted = ~0\n"
                       "unknown = VORL_NO_CONSTANT\n"
                       "quoted = \"E_ALL\" 'E_NOTICE'\n"
                       "grouped = ~(E_ALL ^ E_NOTICE) | !0\n"
                       "kept = ( 1 )\n"
                       "operands = 5abc | 0x10 | \" 2\"\n"
                       "cut = 4294967297 | 0\n"
                       "list[E_USER_ERROR] = x\n"
                       "[E_ALL]\n"));
    // With E_ALL as 32767 and E_NOTICE as 8, "grouped" gives ~(32767 ^ 8) = ~32759 = -32760, and |
    // !0 makes -32759. For "operands", 5 | 0 | 2 = 7.
    const std::vector<std::string> expected = {
        "1:error_reporting=22527",
        "1:joined=x32767",
        "1:inverted=-1",
        "1:unknown=VORL_NO_CONSTANT",
        "1:quoted=E_ALLE_NOTICE",
        "1:grouped=-32759",
        "1:kept=1 ",
        "1:operands=7",
        "1:cut=1",
        "3:list=x[256]",
        "2:E_ALL",
    };
    EXPECT_EQ(expected, events);
    EXPECT_TRUE(errors.reports().empty());
}

TEST_F(IniParserTest, SyntaxErrorGivesPhpsWarningOnceAfterTheEntriesBeforeIt)
{
    struct Case {
        std::string content;
        std::string reason;
        int line;
        std::vector<std::string> delivered;
    };
    const std::string deeplyNested = "a = 1\nb = " + std::string(10000, '(') + "1\n";
    const std::vector<Case> cases = {
        {"a = 1\n=\n", "'='", 2, {"1:a=1"}},
        {"  = value\n", "'='", 1, {}},
        {"a = 1\nb = Hello!\nc = 3\n", "'!'", 2, {"1:a=1", "1:b=Hello"}},
        {"a = b=c\n", "'='", 1, {"1:a=b"}},
        {"a = 1\nb = \"unterminated\nc = 3\n",
         "end of file, expecting TC_DOLLAR_CURLY or TC_QUOTED_STRING or '\"'",
         4,
         {"1:a=1"}},
        {"[open\n", "end of file, expecting ']'", 1, {}},
        {"list[x\n", "end of file, expecting ']'", 1, {}},
        {"list[x] value\n", "TC_LABEL, expecting '='", 1, {}},
        {"list[x] \"value\"\n", "TC_LABEL, expecting '='", 1, {}},
        {"list[x] \t\"value\"\n", "'\"', expecting '='", 1, {}},
        {"a = ${}\n", "'}', expecting TC_VARNAME", 1, {}},
        {"a = ${HOME\n", "end of file, expecting '}'", 1, {}},
        {"on = 1\n", "BOOL_TRUE", 1, {}},
        {"a = on x\n", "TC_CONSTANT", 1, {"1:a=1"}},
        {"a = 1\n" + std::string(100 * 1024, '"') + "\n", "'\"'", 2, {"1:a=1"}},
        {"a = 1\nmask = (E_ALL | E_STRICT\n",
         "END_OF_LINE, expecting '^' or '|' or '&' or ')'",
         3,
         {"1:a=1"}},
        {"mask = E_ALL |\n", "END_OF_LINE", 2, {}},
        {"mask = E_ALL || E_STRICT\n", "'|'", 1, {}},
        {"mask = (E_ALL) E_STRICT\n", "TC_CONSTANT", 1, {"1:mask=32767"}},
        {"mask = 1 | on\n", "BOOL_TRUE", 1, {}},
    };
    // parse clears the events and reports itself, so the single-report check holds separately for
    // each case.
    for (const Case& c : cases) {
        EXPECT_EQ(-1, parse(c.content)) << c.content;
        ASSERT_EQ(1u, errors.reports().size()) << c.content;
        EXPECT_EQ(E_WARNING, errors.reports()[0].first);
        EXPECT_EQ(warningFor("syntax error, unexpected " + c.reason, c.line),
                  errors.reports()[0].second);
        EXPECT_EQ(c.delivered, events) << c.content;
    }
    // Deeper than PHP's parser stack goes.
    EXPECT_EQ(-1, parse(deeplyNested));
    ASSERT_EQ(1u, errors.reports().size());
    EXPECT_EQ(warningFor("memory exhausted", 2), errors.reports()[0].second);
    EXPECT_EQ(std::vector<std::string>{"1:a=1"}, events);
}

TEST_F(IniParserTest, WhatEndsTheTextEarlyAsInPhp)
{
    // An unclosed single quote ends the text; a NUL byte ends a value and may stand in a key.
    EXPECT_EQ(0, parse("a = O'Brien\nb = 2\n"));
    // The unclosed quote drops the rest of the file, including "b = 2", without any warning.
    EXPECT_EQ(std::vector<std::string>{"1:a=O"}, events);
    // The NUL ends the value "x", the text after it is read as a new entry "y = 1", and the
    // trailing NUL bytes deliver nothing.
    EXPECT_EQ(0, parse("a = x" + std::string(1, '\0') + "y = 1\nk = v\n" + std::string(3, '\0')));
    EXPECT_EQ((std::vector<std::string>{"1:a=x", "1:y=1", "1:k=v"}), events);
    EXPECT_TRUE(errors.reports().empty());
}

TEST_F(IniParserTest, LongLines)
{
    // 100 KiB on a single line must come through whole, in one value.
    const std::string longValue(100 * 1024, 'v');
    ASSERT_EQ(0, parse("long = " + longValue + "\n"));
    EXPECT_EQ(std::vector<std::string>{"1:long=" + longValue}, events);
}

TEST_F(IniParserTest, ReportsWhatItCannotReadWholeAndParsesNoneOfIt)
{
    const std::string named = dir.file("named.ini");
    writeFile(named, "x = 1\n");
    vorl_file_handle file{};
    file.type = VORL_HANDLE_FILENAME;
    file.filename = named.c_str();
    events.clear();
    // With a path handle, the parser opens the file itself.
    ASSERT_EQ(0, vorl_parse_ini_file(&file, 1, 0, recordEvent, nullptr));
    EXPECT_EQ(std::vector<std::string>{"1:x=1"}, events);

    // A path handle: what is no regular file is refused without waiting for it (a FIFO would
    // wait for a writer); a stream handle: what fails part-way is not parsed.
    const std::string fifo = dir.file("fifo.ini");
    // A FIFO opened for reading would block until a writer appears, so it must be refused before
    // it is opened.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string tooLarge = dir.file("large.ini");
    writeFile(tooLarge, "x = 1\n");
    // The truncate call makes a sparse file of 2147483648 bytes, one byte more than the 2147483647
    // named in the expected report.
    ASSERT_EQ(0, truncate(tooLarge.c_str(), 2147483648));
    struct Case {
        std::string path;
        int type;
        std::string report;
    };
    const Case cases[] = {
        {dir.file("missing.ini"), VORL_HANDLE_FILENAME,
         "cannot open " + dir.file("missing.ini") + ": No such file or directory"},
        {fifo, VORL_HANDLE_FILENAME, "cannot open " + fifo + ": not a regular file"},
        {dir.path(), VORL_HANDLE_FILENAME, "cannot open " + dir.path() + ": Is a directory"},
        {dir.path(), VORL_HANDLE_FP, "cannot read " + dir.path() + ": Is a directory"},
        {tooLarge, VORL_HANDLE_FILENAME,
         "cannot read " + tooLarge +
             ": File too large (the engine reads at most 2147483647 bytes)"},
    };
    for (const Case& c : cases) {
        errors.reports().clear();
        // Every check runs inside the child, which exits with status 1 on any mismatch, so the
        // parent only compares the exit status.
        const std::string end = runInChild([&c] {
            std::vector<CapturedErrors::Report>& reports = CapturedErrors::reports();
            events.clear();
            vorl_file_handle handle{};
            handle.type = c.type;
            handle.filename = c.path.c_str();
            // For a directory, the stream is opened here, so the failure is expected while reading
            // ("cannot read") rather than while opening.
            if (c.type == VORL_HANDLE_FP)
                handle.handle.fp = fopen(c.path.c_str(), "r");
            if (vorl_parse_ini_file(&handle, 1, 0, recordEvent, nullptr) != -1 || !events.empty() ||
                reports.size() != 1 || reports[0] != CapturedErrors::Report(E_WARNING, c.report)) {
                // The first report, or "no report", is written to stderr before exiting so that
                // the failing case can be identified.
                fprintf(stderr, "%s\n", reports.empty() ? "no report" : reports[0].second.c_str());
                _exit(1);
            }
        });
        EXPECT_EQ(exitedWith(0), end) << c.report;
    }
}

} // namespace
