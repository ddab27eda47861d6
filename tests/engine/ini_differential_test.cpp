// The engine's ini parser against real PHP 8.2, file by file: each ini file of the table is read
// by PHP's parse_ini_file and by the engine's parser, and, as php.ini, by PHP's start-up and by
// the engine; the arrays that PHP builds from the parser's events must come out the same.
#include "engine/configuration.h"

#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"
#include "tests/engine/IniDump.h"
#include "tests/engine/PhpReference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct IniFixture {
    std::string name;
    std::string content;
    // php.ini directives that ${NAME} may find: "-d" for PHP, the engine's php.ini table here.
    PhpDefinitions phpIni = {};
};

void PrintTo(const IniFixture& fixture, std::ostream* out)
{
    *out << fixture.name;
}

const IniFixture fixtures[] = {
    {"Plain", "a = 1\nb = two words\n"},
};

class IniDifferential : public ::testing::TestWithParam<IniFixture>
{
protected:
    static void SetUpTestSuite()
    {
        setenv("VORL_INI_TEST_HOME", "/home/admin", 1);
        setenv("VORL_INI_TEST_PRECEDENCE", "from the environment", 1);
        unsetenv("VORL_INI_TEST_UNSET");
    }
};

TEST_P(IniDifferential, ReadAsPhpReadsIt)
{
    const IniFixture& fixture = GetParam();
    TempDir dir;
    const std::string path = dir.file(fixture.name + ".ini");
    writeFile(path, fixture.content);
    for (const auto& [name, value] : fixture.phpIni)
        vorl_configuration_set(name.c_str(), value.c_str());

    const std::vector<std::string> php = phpParseIniFiles({path}, fixture.phpIni);
    ASSERT_EQ(1u, php.size()) << "PHP 8.2 could not be run";
    EXPECT_EQ(php[0], dumpAsParseIniFile(path)) << "as parse_ini_file reads it";
    // PHP applies -d definitions after loading php.ini: a file that uses them is not compared so.
    if (fixture.phpIni.empty()) {
        EXPECT_EQ(phpLoadedIni(path), dumpAsLoadedPhpIni(path)) << "as loaded as php.ini";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, IniDifferential, ::testing::ValuesIn(fixtures),
                         [](const auto& info) { return info.param.name; });

} // namespace
