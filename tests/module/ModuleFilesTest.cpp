// Which files vorl-host opens for the extension and zend_extension lines of php.ini and -d, in
// which order, compared with PHP 8.2 on the same lines: copies of the module that records its
// opening lie in the test's directory, and both programs start there with the same php.ini and
// definitions. They must open the same files in the same order, and for a name that neither can
// load, try the same files, by PHP's warning and by vorl-host's report. vorl-host stops at such a
// name where PHP warns and goes on, so a case has at most one, the last that PHP tries.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"
#include "tests/module/HostProcess.h"
#include "tests/module/RecordedOpenings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace
{

using namespace std::string_literals;

struct LookupCase {
    const char* name;
    std::vector<std::string> definitions; // "%D" stands for the test's directory
    std::string phpIni;                   // none when empty
    std::vector<std::string> objects;     // copies of the recording module
    std::vector<std::string> junk = {};   // files that are no object
    std::vector<std::string> environment = {};
};

void PrintTo(const LookupCase& lookup, std::ostream* out)
{
    *out << lookup.name;
}

std::string inDirectory(std::string text, const std::string& directory)
{
    for (size_t at; (at = text.find("%D")) != std::string::npos;)
        text.replace(at, 2, directory);
    return text;
}

std::vector<std::string> inDirectory(std::vector<std::string> texts, const std::string& directory)
{
    for (std::string& text : texts)
        text = inDirectory(text, directory);
    return texts;
}

// Each name that could not be loaded with the files tried for it, as "module NAME: tried LIST"
// or "engine extension NAME: tried LIST", LIST being "FILE (REASON), FILE (REASON)": from PHP's
// warnings (and its message for an absolute zend_extension path, the one file that it tries)...
std::vector<std::string> failuresInPhpsWarnings(const std::string& errors)
{
    static const std::regex failure(
        "(?:PHP Warning:  PHP Startup: Unable to load dynamic library '(.*)' \\(tried: (.*)\\)|"
        "PHP Warning:  Failed loading Zend extension '(.*)' \\(tried: (.*)\\)) in Unknown on line "
        "0|"
        "Failed loading (/.*):  (.*)");
    std::vector<std::string> failures;
    for (const std::string& line : splitLines(errors)) {
        std::smatch found;
        if (!std::regex_match(line, found, failure))
            continue;
        if (found[1].matched)
            failures.push_back("module " + found[1].str() + ": tried " + found[2].str());
        else if (found[3].matched)
            failures.push_back("engine extension " + found[3].str() + ": tried " + found[4].str());
        else
            failures.push_back("engine extension " + found[5].str() + ": tried " + found[5].str() +
                               " (" + found[6].str() + ")");
    }
    return failures;
}

// ... and from vorl-host's report.
std::vector<std::string> failuresInHostsReport(const std::string& errors)
{
    const std::string report = "vorl-host: cannot load ";
    std::vector<std::string> failures;
    for (const std::string& line : splitLines(errors))
        if (line.compare(0, report.size(), report) == 0)
            failures.push_back(line.substr(report.size()));
    return failures;
}

class ModuleLookup : public testing::TestWithParam<LookupCase>
{
};

TEST_P(ModuleLookup, OpensAndTriesWhatPhpDoes)
{
    const LookupCase& lookup = GetParam();
    TempDir dir;
    placeRecordingModules(dir.path(), lookup.objects);
    for (const std::string& junk : lookup.junk)
        writeFile(dir.file(junk), "no object\n");
    // PHP's start-up errors go to its standard error, from a file of its scan directory.
    std::filesystem::create_directory(dir.file("scan"));
    writeFile(dir.file("scan/quiet.ini"), "display_startup_errors = 0\n");
    std::vector<std::string> phpArguments{"-c", "/dev/null"};
    std::vector<std::string> hostArguments{"--sapi", "cli", "--info"};
    if (!lookup.phpIni.empty()) {
        writeFile(dir.file("php.ini"), inDirectory(lookup.phpIni, dir.path()));
        phpArguments = {"-c", "php.ini"};
        hostArguments.insert(hostArguments.end(), {"-c", "php.ini"});
    }
    for (const std::string& definition : inDirectory(lookup.definitions, dir.path())) {
        phpArguments.insert(phpArguments.end(), {"-d", definition});
        hostArguments.insert(hostArguments.end(), {"-d", definition});
    }
    phpArguments.insert(phpArguments.end(), {"-r", ""});
    const std::vector<std::string> environment = inDirectory(lookup.environment, dir.path());

    std::vector<std::string> phpEnvironment = environment;
    phpEnvironment.insert(phpEnvironment.end(), {"PHP_INI_SCAN_DIR=" + dir.file("scan"),
                                                 recordingInto(dir.file("php-opened"))});
    ASSERT_EQ(exitedWith(0), runPhpCli(dir.path(), phpArguments, phpEnvironment));
    const std::vector<std::string> phpFailures =
        failuresInPhpsWarnings(readFile(dir.file("stderr")));
    ASSERT_LE(phpFailures.size(), 1u) << "a case for one name that cannot be loaded at most";

    std::vector<std::string> hostEnvironment = environment;
    hostEnvironment.push_back(recordingInto(dir.file("host-opened")));
    HostProcess host(dir.path(), hostArguments, hostEnvironment);
    EXPECT_EQ(exitedWith(phpFailures.empty() ? 0 : 1), host.waitForExit());
    const std::vector<std::string> phpOpened =
        openedFiles(recordedOpenings(dir.file("php-opened")));
    ASSERT_FALSE(phpOpened.empty()) << "a case opens one file at least";
    EXPECT_EQ(phpOpened, openedFiles(recordedOpenings(dir.file("host-opened"))));
    EXPECT_EQ(phpFailures, failuresInHostsReport(host.errors())) << host.errors();
}

INSTANTIATE_TEST_SUITE_P(
    ExtensionLines, ModuleLookup,
    testing::Values(LookupCase{"ZendExtensionsBeforeExtensions",
                               {"extension=c", "zend_extension=d.so"},
                               "extension_dir = mods\nextension = a.so\nzend_extension = b.so\n",
                               {"mods/a.so", "mods/b.so", "mods/c.so", "mods/d.so"}},
                    LookupCase{"NamesWithoutASlashUnderTheDirectory",
                               {"extension_dir=%D/mods", "extension=a", "extension=b.so",
                                "zend_extension=c", "zend_extension=plain"},
                               "",
                               {"mods/a.so", "mods/b.so", "mods/c.so", "mods/plain"}},
                    LookupCase{"AFileThatIsNoObjectBeforeTheOneWithTheSuffix",
                               {"extension_dir=mods", "extension=x"},
                               "",
                               {"mods/x.so"},
                               {"mods/x"}},
                    LookupCase{"ExtensionNamesWithASlash",
                               {"extension_dir=mods", "extension=sub/e.so",
                                "extension=%D/mods/f.so", "extension=sub/missing"},
                               "",
                               {"sub/e.so", "mods/f.so"}},
                    LookupCase{"ZendExtensionNamesWithASlash",
                               {"extension_dir=mods", "zend_extension=sub/z.so",
                                "zend_extension=%D/mods/a.so", "zend_extension=%D/missing.so"},
                               "",
                               {"mods/sub/z.so", "mods/a.so"}},
                    LookupCase{"DirectoryWithATrailingSlash",
                               {"extension_dir=mods/", "zend_extension=a", "extension=b",
                                "extension=sub/missing"},
                               "",
                               {"mods/a.so", "mods/b.so"}},
                    LookupCase{"TheLastExtensionDirectoryCounts",
                               {"extension=a.so", "extension_dir=mods"},
                               "extension_dir = elsewhere\n",
                               {"mods/a.so", "elsewhere/b.so"}},
                    LookupCase{"NoSearchOfTheLibraryPath",
                               {"extension_dir=mods", "extension=a.so", "extension=q.so"},
                               "",
                               {"mods/a.so", "libs/q.so"},
                               {},
                               {"LD_LIBRARY_PATH=%D/libs"}},
                    LookupCase{"EmptyExtensionName",
                               {"extension_dir=mods", "extension=a.so", "extension="},
                               "",
                               {"mods/a.so"}},
                    LookupCase{"EmptyQuotedExtensionName",
                               {"extension_dir=mods", "extension=a.so", "extension=\"\""},
                               "",
                               {"mods/a.so"}},
                    LookupCase{"EmptyZendExtensionName",
                               {"extension_dir=mods", "zend_extension=a.so", "zend_extension="},
                               "",
                               {"mods/a.so"}},
                    LookupCase{"EmptyExtensionNameInPhpIni",
                               {},
                               "extension_dir = mods\nextension = a.so\nextension =\n",
                               {"mods/a.so"}},
                    // A quoted php.ini value may hold a NUL: the name ends there, and what
                    // follows, a "/" included, changes nothing, neither where the name is
                    // looked for nor what a failure reports.
                    LookupCase{"NulEndsAName",
                               {},
                               "extension_dir = mods\nextension = \"alpha\0/x\"\n"s,
                               {"mods/alpha.so", "libs/alpha"},
                               {},
                               {"LD_LIBRARY_PATH=%D/libs"}},
                    LookupCase{"NulFirstLeavesAnEmptyName",
                               {},
                               "extension_dir = mods\nextension = \"\0/x\"\n"s,
                               {"mods/.so"}},
                    LookupCase{"NulFirstInAZendExtensionNameThatFails",
                               {},
                               "extension_dir = mods\nzend_extension = a.so\n"
                               "zend_extension = \"\0/x\"\n"s,
                               {"mods/a.so"}},
                    LookupCase{"ByteOrderMarkBeforeTheFirstDefinition",
                               {std::string("\xEF\xBB\xBF") + "extension=a.so", "extension=b.so"},
                               "extension_dir = mods\n",
                               {"mods/a.so", "mods/b.so"}}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// vorl-host's own options add to the lists that php.ini and -d make, after their lines: the
// engine extensions are still opened first.
TEST(ModuleLookupOptions, AfterTheLinesOfTheirKind)
{
    TempDir dir;
    placeRecordingModules(dir.path(), {"mods/a.so", "mods/b.so", "mods/c.so", "mods/d.so"});
    HostProcess host(dir.path(),
                     {"--sapi", "cli", "--info", "--extension", "a", "--engine-extension", "b.so",
                      "-d", "extension_dir=mods", "-d", "extension=c.so", "-d", "zend_extension=d"},
                     {recordingInto(dir.file("opened"))});
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ("", host.errors());
    EXPECT_EQ((std::vector<std::string>{"mods/d.so", "mods/b.so", "mods/c.so", "mods/a.so"}),
              openedFiles(recordedOpenings(dir.file("opened"))));
}

} // namespace
