// A name that is loaded already, as PHP 8.2 treats it: a second module of a module's name gets a
// core warning and a second engine extension of an engine extension's name is refused on
// standard error; either way its object is closed again, the first one stays, and the host goes
// on. Two copies of the module that records its opening, under the same file name in two
// folders, carry the same names; a third one, of another name, is opened after them, once the
// second is dealt with.
#include "tests/common/ChildProcess.h"
#include "tests/common/TempDir.h"
#include "tests/module/HostProcess.h"
#include "tests/module/ProcessTree.h"
#include "tests/module/RecordedOpenings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace
{

struct DuplicateCase {
    const char* name;
    const char* option; // how both copies are loaded
    const char* errors;
};

void PrintTo(const DuplicateCase& duplicate, std::ostream* out)
{
    *out << duplicate.name;
}

class DuplicateNames : public testing::TestWithParam<DuplicateCase>
{
};

TEST_P(DuplicateNames, TheFirstStaysAndTheSecondIsClosed)
{
    TempDir dir;
    placeRecordingModules(dir.path(), {"first/x.so", "second/x.so", "third/y.so"});
    const std::string first = std::filesystem::canonical(dir.file("first/x.so"));
    const std::string second = std::filesystem::canonical(dir.file("second/x.so"));
    const std::string third = std::filesystem::canonical(dir.file("third/y.so"));
    const char* option = GetParam().option;
    HostProcess host(dir.path(), {"--sapi", "cli", option, first, option, second, option, third},
                     {recordingInto(dir.file("opened"))});
    ASSERT_TRUE(waitUntil([&] {
        return openedFiles(recordedOpenings(dir.file("opened"))) ==
               std::vector<std::string>{first, second, third};
    })) << host.errors();
    EXPECT_TRUE(mapsFile(host.pid(), first));
    EXPECT_FALSE(mapsFile(host.pid(), second));
    EXPECT_TRUE(mapsFile(host.pid(), third));
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ(GetParam().errors, host.errors());
}

INSTANTIATE_TEST_SUITE_P(
    LoadedNames, DuplicateNames,
    testing::Values(DuplicateCase{"Module", "--extension",
                                  "Core warning: Module 'x.so' already loaded\n"},
                    DuplicateCase{"EngineExtension", "--engine-extension",
                                  "Cannot load x.so - it was already loaded\n"}),
    [](const testing::TestParamInfo<DuplicateCase>& info) { return info.param.name; });

} // namespace
