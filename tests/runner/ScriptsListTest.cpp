// Loading the scripts list: accepted documents, every rejection and the lines it logs.
#include "runner/ScriptsList.h"

#include "tests/common/TempDir.h"
#include "tests/runner/ModuleLog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

namespace
{

using Entries = std::vector<std::pair<std::string, quint64>>;

// toLatin1 keeps one byte per character, so each path is compared as the byte string that its
// characters spell, which is how the non-ASCII cases state their expected bytes.
Entries entriesOf(const ScriptsList& list)
{
    Entries entries;
    for (const ScriptInfo& script : list.getScripts())
        entries.emplace_back(script.getPath().toLatin1().toStdString(), script.getInterval());
    return entries;
}

// loaded is what load must return, and entries is the list afterwards, in order; withDir also
// replaces "@" in xml and in the entries' paths.
struct LoadCase {
    const char* name;
    std::string xml;
    bool loaded;
    Entries entries;
    // Expected log at DBG3; "@" stands for the temporary directory.
    std::string log;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

// An absolute path that must not exist, used for the existence warning; relative paths are never
// checked.
const std::string MISSING = "/nonexistent-vorl-dir/job.php";

// The innermost content inside that many nested elements.
std::string nested(int depth, const std::string& innermost)
{
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<n>";
    xml += innermost;
    for (int i = 0; i < depth; ++i)
        xml += "</n>";
    return xml;
}

// The depth limit worked out: nested(999) around a Script element gives 1000 levels and loads,
// while nested(1001) with nothing inside gives 1001 and is rejected as invalid content. Each such
// rejection logs the error line and then, at DBG1, the raw content followed by a blank and a
// newline.
std::vector<LoadCase> loadCases()
{
    // Holds only the header and the fixed words; each case appends the content as given, which may
    // contain newlines, and then " \n" by hand.
    const std::string invalidTail = logLine("DBG1", "vorl_tarvish_scripts.xml XML content was: ");
    // The cases pin down these rules: only elements named exactly Script count, at any depth and
    // even inside each other, taken in document order; an element without a path or an interval is
    // skipped without a log line; the warning for a missing absolute path comes before the
    // interval check, so it shows even for a skipped element; an empty path or an interval below 1
    // fails the load, keeping entries already added and never reaching later ones; duplicate paths
    // are both kept; 010 is read as ten.
    return {
        {"EmptyContent",
         "",
         false,
         {},
         logLine("ERROR", "Invalid XML content in vorl_tarvish_scripts.xml ") + invalidTail +
             " \n"},
        {"MalformedContent",
         "<jobs>\n<Script path=\"a.php\"",
         false,
         {},
         logLine("ERROR", "Invalid XML content in vorl_tarvish_scripts.xml ") + invalidTail +
             "<jobs>\n<Script path=\"a.php\" \n"},
        {"NestedTooDeep",
         nested(1001, ""),
         false,
         {},
         logLine("ERROR", "Invalid XML content in vorl_tarvish_scripts.xml ") + invalidTail +
             nested(1001, "") + " \n"},
        {"NestedAtTheLimit",
         nested(999, "<Script path=\"a.php\" interval=\"1\"/>"),
         true,
         {{"a.php", 1}},
         logLine("DBG1", "Adding path a.php with interval 1 ")},
        {"NoScriptElement", "<jobs><Job path=\"a.php\" interval=\"1\"/></jobs>", true, {}, ""},
        {"RootIsScript",
         "<Script path=\"a.php\" interval=\"2\"/>",
         true,
         {{"a.php", 2}},
         logLine("DBG1", "Adding path a.php with interval 2 ")},
        {"NestedInDocumentOrder",
         "<jobs><group><Script path=\"a.php\" interval=\"1\"><Script path=\"b.php\" "
         "interval=\"2\"/></Script></group><Script path=\"c.php\" interval=\"3\"/></jobs>",
         true,
         {{"a.php", 1}, {"b.php", 2}, {"c.php", 3}},
         logLine("DBG1", "Adding path a.php with interval 1 ") +
             logLine("DBG1", "Adding path b.php with interval 2 ") +
             logLine("DBG1", "Adding path c.php with interval 3 ")},
        {"PrefixedOrWrongCaseNameIgnored",
         "<jobs xmlns:ns=\"urn:jobs\"><ns:Script path=\"a.php\" interval=\"1\"/>"
         "<script path=\"b.php\" interval=\"1\"/><SCRIPT path=\"c.php\" interval=\"1\"/></jobs>",
         true,
         {},
         ""},
        {"ExtraAttributesAndTextIgnored",
         "<jobs><Script owner=\"x\" path=\"a.php\" interval=\"4\">text</Script></jobs>",
         true,
         {{"a.php", 4}},
         logLine("DBG1", "Adding path a.php with interval 4 ")},
        {"WithoutPathSkipped",
         "<jobs><Script interval=\"1\"/><Script path=\"a.php\" interval=\"1\"/></jobs>",
         true,
         {{"a.php", 1}},
         logLine("DBG1", "Adding path a.php with interval 1 ")},
        {"WithoutIntervalSkipped",
         "<jobs><Script path=\"a.php\"/><Script path=\"b.php\" interval=\"1\"/></jobs>",
         true,
         {{"b.php", 1}},
         logLine("DBG1", "Adding path b.php with interval 1 ")},
        {"EmptyPath",
         "<jobs><Script path=\"\" interval=\"1\"/></jobs>",
         false,
         {},
         logLine("ERROR", "Bad path in XML file -  ")},
        {"BlanksOnlyPathIsRelative",
         "<jobs><Script path=\"   \" interval=\"1\"/></jobs>",
         true,
         {{"   ", 1}},
         logLine("DBG1", "Adding path     with interval 1 ")},
        {"ExistingAbsolutePath",
         "<jobs><Script path=\"@\" interval=\"1\"/></jobs>",
         true,
         {{"@", 1}},
         logLine("DBG1", "Adding path @ with interval 1 ")},
        {"MissingAbsolutePathWarnedAndAdded",
         "<jobs><Script path=\"" + MISSING + "\" interval=\"5\"/></jobs>",
         true,
         {{MISSING, 5}},
         logLine("WARNING", "Path " + MISSING + " does not exist ") +
             logLine("DBG1", "Adding path " + MISSING + " with interval 5 ")},
        {"MissingAbsolutePathWithoutIntervalWarnedAndSkipped",
         "<jobs><Script path=\"" + MISSING + "\"/></jobs>",
         true,
         {},
         logLine("WARNING", "Path " + MISSING + " does not exist ")},
        {"MissingRelativePathAddedSilently",
         "<jobs><Script path=\"no/such/job.php\" interval=\"1\"/></jobs>",
         true,
         {{"no/such/job.php", 1}},
         logLine("DBG1", "Adding path no/such/job.php with interval 1 ")},
        {"SamePathTwice",
         "<jobs><Script path=\"a.php\" interval=\"2\"/><Script path=\"a.php\" interval=\"3\"/>"
         "</jobs>",
         true,
         {{"a.php", 2}, {"a.php", 3}},
         logLine("DBG1", "Adding path a.php with interval 2 ") +
             logLine("DBG1", "Adding path a.php with interval 3 ")},
        // A path is held and logged as the bytes that the system gets, which a file name's
        // characters are in the locale's encoding (UTF-8), whatever the list's own encoding.
        {"NonAsciiPathAsItsBytes",
         "<jobs><Script path=\"gr\xc3\xbc\xc3\x9f\x65.php\" interval=\"1\"/></jobs>",
         true,
         {{"gr\xc3\xbc\xc3\x9f\x65.php", 1}},
         logLine("DBG1", "Adding path gr\xc3\xbc\xc3\x9f\x65.php with interval 1 ")},
        {"Latin1ListGivesTheSystemsBytes",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
         "<jobs><Script path=\"gr\xfc\xdf\x65.php\" interval=\"1\"/></jobs>",
         true,
         {{"gr\xc3\xbc\xc3\x9f\x65.php", 1}},
         logLine("DBG1", "Adding path gr\xc3\xbc\xc3\x9f\x65.php with interval 1 ")},
        {"LargestInterval",
         "<jobs><Script path=\"a.php\" interval=\"2147483647\"/></jobs>",
         true,
         {{"a.php", 2147483647}},
         logLine("DBG1", "Adding path a.php with interval 2147483647 ")},
        {"IntervalIsDecimal",
         "<jobs><Script path=\"a.php\" interval=\"010\"/></jobs>",
         true,
         {{"a.php", 10}},
         logLine("DBG1", "Adding path a.php with interval 10 ")},
        {"FailureOnSecondOfThree",
         "<jobs><Script path=\"a.php\" interval=\"1\"/><Script path=\"b.php\" interval=\"0\"/>"
         "<Script path=\"" +
             MISSING + "\" interval=\"1\"/></jobs>",
         false,
         {{"a.php", 1}},
         logLine("DBG1", "Adding path a.php with interval 1 ") +
             logLine("ERROR", "Wrong interval in XML file - 0 ")},
    };
}

// Each case gets a fresh directory and a log at DBG3, so every log holds the lines of one load
// only.
class LoadTest : public testing::TestWithParam<LoadCase>
{
protected:
    TempDir dir;
    ModuleLog log{dir.path(), VDebug::DBG3};
};

// Replaces each "@" with dir; it is applied to the xml, the paths and the log alike, so
// ExistingAbsolutePath names the temporary directory itself, which exists.
std::string withDir(std::string text, const std::string& dir)
{
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
        text.replace(at, 1, dir);
    return text;
}

TEST_P(LoadTest, ResultEntriesAndLog)
{
    const LoadCase& c = GetParam();
    Entries expected = c.entries;
    for (auto& entry : expected)
        entry.first = withDir(entry.first, dir.path());

    ScriptsList list;
    EXPECT_EQ(list.load(QByteArray::fromStdString(withDir(c.xml, dir.path()))), c.loaded);
    EXPECT_EQ(entriesOf(list), expected);
    EXPECT_EQ(log.text(), withDir(c.log, dir.path()));
}

INSTANTIATE_TEST_SUITE_P(ScriptsList, LoadTest, testing::ValuesIn(loadCases()),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                             return std::string(info.param.name);
                         });

// Intervals below 1 after the base-10 conversion, which reads anything else as 0.
struct WrongInterval {
    const char* name;
    const char* value;
    const char* logged;
};

void PrintTo(const WrongInterval& c, std::ostream* out)
{
    *out << c.name;
}

class WrongIntervalTest : public testing::TestWithParam<WrongInterval>
{
protected:
    TempDir dir;
    ModuleLog log{dir.path(), VDebug::DBG3};
};

// A single Script element with a bad interval: the load fails, the list stays empty, and only the
// error line is logged, with no Adding line.
TEST_P(WrongIntervalTest, FailsTheLoad)
{
    ScriptsList list;
    const std::string xml =
        std::string("<jobs><Script path=\"a.php\" interval=\"") + GetParam().value + "\"/></jobs>";
    EXPECT_FALSE(list.load(QByteArray::fromStdString(xml)));
    EXPECT_TRUE(list.getScripts().isEmpty());
    EXPECT_EQ(log.text(), logLine("ERROR", std::string("Wrong interval in XML file - ") +
                                               GetParam().logged + " "));
}

// Empty shows that an attribute that is present but has no text counts as interval 0 and fails the
// load, whereas a missing attribute only skips its element.
INSTANTIATE_TEST_SUITE_P(
    ScriptsList, WrongIntervalTest,
    testing::Values(WrongInterval{"Zero", "0", "0"}, WrongInterval{"Negative", "-7", "-7"},
                    WrongInterval{"NotANumber", "often", "0"},
                    WrongInterval{"Hexadecimal", "0x10", "0"}, WrongInterval{"Empty", "", "0"},
                    WrongInterval{"AboveIntRange", "2147483648", "0"}),
    [](const testing::TestParamInfo<WrongInterval>& info) { return std::string(info.param.name); });

// At ERROR the DBG1 line that repeats the content is suppressed, which leaves a single line.
TEST(ScriptsListDefaultVerbosity, InvalidContentLogsOnlyTheErrorLine)
{
    TempDir dir;
    ModuleLog log(dir.path(), VDebug::ERROR);
    ScriptsList list;
    EXPECT_FALSE(list.load("not xml"));
    EXPECT_EQ(log.text(), logLine("ERROR", "Invalid XML content in vorl_tarvish_scripts.xml "));
}

// A default ScriptInfo has an empty path and interval 0, a value that load never adds, since any
// interval below 1 fails it.
TEST(ScriptInfoTest, DefaultIsEmptyWithIntervalZero)
{
    const ScriptInfo info;
    EXPECT_TRUE(info.getPath().isEmpty());
    EXPECT_EQ(info.getInterval(), 0u);
}

} // namespace
