// The engine's ini parser on real files: the syntax of its normal mode, and malformed input
// that must give one clear warning and stop without reading past the end.
#include "engine/ini_parser.h"

#include "tests/common/CapturedErrors.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One event as "kind:key=value", "kind:key" for no value.
std::vector<std::string> events;

void recordEvent(vorl_value* key, vorl_value* value, vorl_value* third, int kind, void* argument)
{
    EXPECT_EQ(nullptr, third);
    EXPECT_EQ(nullptr, argument);
    EXPECT_EQ(VORL_IS_STRING, key->type);
    std::string event = std::to_string(kind) + ":" +
                        std::string(key->value.str.val, static_cast<size_t>(key->value.str.len));
    if (value) {
        EXPECT_EQ('\0', value->value.str.val[value->value.str.len]);
        event += "=" + std::string(value->value.str.val, static_cast<size_t>(value->value.str.len));
    }
    events.push_back(event);
}

class IniParserTest : public ::testing::Test
{
protected:
    // Parses the content through a stdio handle, as the configuration layer does.
    int parse(const std::string& content)
    {
        const std::string path = dir.file("test.ini");
        writeFile(path, content);
        vorl_file_handle file{};
        file.type = VORL_HANDLE_FP;
        file.filename = path.c_str();
        file.handle.fp = fopen(path.c_str(), "r");
        events.clear();
        const int result =
            vorl_parse_ini_file(&file, 1, VORL_INI_SCANNER_NORMAL, recordEvent, nullptr);
        EXPECT_EQ(nullptr, file.handle.fp) << "the parser closes the stream it took over";
        return result;
    }

    std::string warningFor(int line, const std::string& reason)
    {
        return "syntax error, " + reason + " in " + dir.file("test.ini") + " on line " +
               std::to_string(line);
    }

    TempDir dir;
    CapturedErrors errors;
};

TEST_F(IniParserTest, NormalModeSyntax)
{
    const std::string content = "; a comment\n"
                                "\n"
                                "[Section One]\n"
                                "plain = value with blanks   ; trailing comment\n"
                                "  indented=x\r\n"
                                "quoted = \"  kept ; as is  \"\n"
                                "empty =\n"
                                "bare_key\n"
                                "t1 = On\nt2 = yes\nt3 = TRUE\n"
                                "f1 = off\nf2 = No\nf3 = false\nf4 = none\n"
                                "literal = \"off\"\n"
                                "last = no newline";
    ASSERT_EQ(0, parse(content));
    const std::vector<std::string> expected = {
        "2:Section One",
        "1:plain=value with blanks",
        "1:indented=x",
        "1:quoted=  kept ; as is  ",
        "1:empty=",
        "1:bare_key",
        "1:t1=1",
        "1:t2=1",
        "1:t3=1",
        "1:f1=",
        "1:f2=",
        "1:f3=",
        "1:f4=",
        "1:literal=off",
        "1:last=no newline",
    };
    EXPECT_EQ(expected, events);
    EXPECT_TRUE(errors.reports().empty());
}

TEST_F(IniParserTest, MalformedInputGivesOneWarningAndStops)
{
    struct Case {
        std::string content;
        int line;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a = 1\nb = \"unterminated\nc = 3\n", 2, "unterminated quoted value"},
        {"a = 1\n=\n", 2, "missing key before '='"},
        {"  = value\n", 1, "missing key before '='"},
        {"[open\n", 1, "unterminated section name"},
        {"k = \"v\" tail\n", 1, "unexpected text after a quoted value"},
        {"k = a\"b\n", 1, "unexpected '\"' in a value"},
        {"a = 1\nb = x" + std::string(1, '\0') + "y\nc = 3\n", 2, "unexpected NUL byte"},
        {"a = 1\n" + std::string(100 * 1024, '"') + "\n", 2, "unexpected character in a key"},
    };
    for (const Case& c : cases) {
        errors.reports().clear();
        EXPECT_EQ(-1, parse(c.content)) << c.reason;
        ASSERT_EQ(1u, errors.reports().size()) << c.reason;
        EXPECT_EQ(E_WARNING, errors.reports()[0].first);
        EXPECT_EQ(warningFor(c.line, c.reason), errors.reports()[0].second);
        EXPECT_EQ(c.line == 2 ? std::vector<std::string>{"1:a=1"} : std::vector<std::string>{},
                  events)
            << "entries before the error are delivered, none after";
    }
}

TEST_F(IniParserTest, LongLinesAndNulAtTheEnd)
{
    const std::string longValue(100 * 1024, 'v');
    ASSERT_EQ(0, parse("long = " + longValue + "\n"));
    EXPECT_EQ(std::vector<std::string>{"1:long=" + longValue}, events);

    EXPECT_EQ(-1, parse("k = v\n" + std::string(3, '\0')));
    EXPECT_EQ(std::vector<std::string>{"1:k=v"}, events);
}

TEST_F(IniParserTest, OpensAPathHandleItselfAndFailsQuietlyWhenItCannot)
{
    const std::string named = dir.file("named.ini");
    writeFile(named, "x = 1\n");
    vorl_file_handle file{};
    file.type = VORL_HANDLE_FILENAME;
    file.filename = named.c_str();
    events.clear();
    ASSERT_EQ(0, vorl_parse_ini_file(&file, 1, 0, recordEvent, nullptr));
    EXPECT_EQ(std::vector<std::string>{"1:x=1"}, events);

    const std::string missing = dir.file("missing.ini");
    file.filename = missing.c_str();
    EXPECT_EQ(-1, vorl_parse_ini_file(&file, 1, 0, recordEvent, nullptr));
    EXPECT_TRUE(errors.reports().empty());
}

} // namespace
