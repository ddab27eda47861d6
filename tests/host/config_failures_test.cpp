// The configuration layer's reports through vorl_error, each case in a fresh process; what is no
// regular file, or too large, or too much for memory, among the extra ini files. A scan that
// could wait or grow without end runs in a child with a deadline.
#include "tests/host/ConfigFixture.h"

#include "tests/common/ChildProcess.h"

#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <valgrind/valgrind.h>

namespace
{

struct FailureCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> phpIni; // "<DIR>" is the temporary directory
    int level;
    std::string text;
};

void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

std::string withDir(std::string text, const std::string& dir)
{
    for (size_t at; (at = text.find("<DIR>")) != std::string::npos;)
        text.replace(at, 5, dir);
    return text;
}

// A conf_dir of exactly 4000 bytes. Joined with "/" and the 95-byte tooLongName it makes 4096
// bytes, one more than the 4095 that ComposedPathsFitExactly shows is accepted, so the two "too
// long" rows fail at composition.
const std::string longConfDir = "/" + std::string(3999, 'c');
const std::string tooLongName(95, 'n');

// Failures found before any file is opened (no conf_dir, an over-long composition) are E_ERROR.
// Failures to open or read what was composed are E_WARNING and carry the system's error text.
const FailureCase failureCases[] = {
    {"ScandirWithoutConfDir",
     {{"vorl.ini_scandir", "scan"}},
     E_ERROR,
     "vorl.ini_scandir was specified (scan), but vorl.conf_dir was not: can't locate the scandir"},
    {"ScandirPathTooLong",
     {{"vorl.conf_dir", longConfDir}, {"vorl.ini_scandir", tooLongName}},
     E_ERROR,
     "scandir path too long (vorl.conf_dir: " + longConfDir + ", vorl.ini_scandir: " + tooLongName +
         ")"},
    {"IniFileWithoutConfDir",
     {{"vorl.ini_file", "x.ini"}},
     E_ERROR,
     "vorl.ini_file was specified (x.ini), but vorl.conf_dir was not: can't locate the ini file"},
    {"IniFilePathTooLong",
     {{"vorl.conf_dir", longConfDir}, {"vorl.ini_file", tooLongName}},
     E_ERROR,
     "ini file path too long (vorl.conf_dir: " + longConfDir + ", vorl.ini_file: " + tooLongName +
         ")"},
    {"ScandirCannotBeOpened",
     {{"vorl.conf_dir", "<DIR>"}, {"vorl.ini_scandir", "missing"}},
     E_WARNING,
     "Failed to open the scandir [<DIR>/missing]: No such file or directory"},
    {"IniFileMissing",
     {{"vorl.conf_dir", "<DIR>"}, {"vorl.ini_file", "missing.ini"}},
     E_WARNING,
     "Failed to read vorl.ini file [<DIR>/missing.ini], No such file or directory"},
    {"IniFileIsADirectory",
     {{"vorl.conf_dir", "<DIR>"}, {"vorl.ini_file", "."}},
     E_WARNING,
     "Failed to read vorl.ini file [<DIR>/.], Is a directory"},
};

class ConfigFailure : public ConfigFixture, public ::testing::WithParamInterface<FailureCase>
{
};

// For every row, hash_init fails with exactly one report, yet the table exists and is empty.
// register_entries afterwards returns 0 without reading or reporting again.
TEST_P(ConfigFailure, ReportedOnceAndTheTableStaysBuiltAndEmpty)
{
    for (const auto& [name, value] : GetParam().phpIni)
        phpIni(name, withDir(value, dir.path()));
    EXPECT_EQ(-1, vorl_config_hash_init());
    ASSERT_EQ(1u, reports().size());
    EXPECT_EQ(GetParam().level, reports()[0].first);
    EXPECT_EQ(withDir(GetParam().text, dir.path()), reports()[0].second);

    // Later uses find the empty table and read nothing again.
    vorl_hash_table* table = vorl_config_hash_get();
    // A built but empty table, not nullptr, is what keeps later calls from retrying the read.
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(0u, vorl_hash_num_elements(table));
    EXPECT_EQ(0, vorl_config_register_entries());
    EXPECT_EQ(1u, reports().size());
}

// The lambda names each instantiation after FailureCase::name, so a failing row is shown by that
// name rather than by an index.
INSTANTIATE_TEST_SUITE_P(Reports, ConfigFailure, ::testing::ValuesIn(failureCases),
                         [](const auto& info) { return info.param.name; });

using ConfigFailures = ConfigFixture;

// register_entries builds the table itself on first use and passes the read failure on as -1 once.
// The second call finds the empty table and returns 0 without a new report.
TEST_F(ConfigFailures, FirstUseWithAMissingScanDirectory)
{
    phpIni("vorl.conf_dir", dir.path());
    phpIni("vorl.ini_scandir", "missing");
    EXPECT_EQ(-1, vorl_config_register_entries());
    EXPECT_EQ(1u, reports().size());
    EXPECT_EQ(0, vorl_config_register_entries());
    EXPECT_EQ(1u, reports().size());
}

// Two directories named like ini files give one warning between them, and ok.ini is still read. A
// second scan of the same directory adds no warning.
TEST_F(ConfigFailures, ReadWarningAtMostOncePerProcess)
{
    const std::string scan = useScanDirectory();
    mkdir((scan + "/x.ini").c_str(), 0700);
    mkdir((scan + "/y.ini").c_str(), 0700);
    writeFile(scan + "/ok.ini", "vorl.ok = 1\n");
    EXPECT_EQ(0, vorl_config_hash_init());
    EXPECT_EQ("1", entry("vorl.ok"));
    ASSERT_EQ(1u, reports().size());
    EXPECT_EQ(E_WARNING, reports()[0].first);
    // A position of 0 checks only the prefix, because which of x.ini and y.ini is met first
    // depends on readdir order.
    EXPECT_EQ(0u, reports()[0].second.find("Failed to read vorl.ini file [" + scan + "/"));

    EXPECT_EQ(0, vorl_config_hash_init_scandir(scan.c_str()));
    EXPECT_EQ(1u, reports().size());
}

TEST_F(ConfigFailures, ScanEntryWhosePathIsTooLongIsSkipped)
{
    // A directory path of about 3900 bytes, reached step by step.
    std::string scan = dir.path();
    // Appending 201-byte steps stops with the path between 3900 and 4100 bytes. The path plus "/"
    // and the 204-byte name is therefore at least 4105 bytes, past the 4095 the layer composes.
    while (scan.size() < 3900)
        scan += "/" + std::string(200, 'd');
    std::filesystem::create_directories(scan);
    const std::string longName = std::string(200, 'f') + ".ini";
    // Files are created relative to the working directory because their full paths can exceed what
    // one path argument may hold. The previous directory is restored so later tests are not
    // affected.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(scan);
    writeFile(longName, "vorl.long = 1\n");
    writeFile("a.ini", "vorl.short = 1\n");
    std::filesystem::current_path(previous);

    // The scan still succeeds. The long entry is skipped with a warning naming only the entry, and
    // the other file is read.
    EXPECT_EQ(0, vorl_config_hash_init_scandir(scan.c_str()));
    EXPECT_EQ("1", entry("vorl.short"));
    EXPECT_EQ(std::nullopt, entry("vorl.long"));
    ASSERT_EQ(1u, reports().size());
    EXPECT_EQ(CapturedErrors::Report(E_WARNING,
                                     "Will not parse [" + longName + "]: the path is too long"),
              reports()[0]);
}

TEST_F(ConfigFailures, ComposedPathsFitExactly)
{
    // 4000 bytes, then "/", then 94 make 4095, the longest composition accepted. No such file
    // exists, so the failure comes later, as an E_WARNING on reading.
    const std::string confDir = "/" + std::string(3999, 'c');
    phpIni("vorl.conf_dir", confDir);
    phpIni("vorl.ini_file", std::string(94, 'n'));
    EXPECT_EQ(-1, vorl_config_hash_init()) << "accepted, then unreadable";
    const std::string composed = vorl_get_ini_opened_path();
    EXPECT_EQ(4095u, composed.size());
    ASSERT_EQ(1u, reports().size());
    EXPECT_EQ(E_WARNING, reports()[0].first);

    // 95 bytes make 4096, rejected with E_ERROR before any read. The opened path keeps the
    // previous composition.
    phpIni("vorl.ini_file", tooLongName);
    EXPECT_EQ(-1, vorl_config_hash_init());
    ASSERT_EQ(2u, reports().size());
    EXPECT_EQ(E_ERROR, reports()[1].first);
    EXPECT_EQ(composed, vorl_get_ini_opened_path()) << "changed only by a composition";
}

// An entry of the scan directory that the layer must not read as a file.
struct OddEntry {
    std::string name;
    std::function<void(const std::string& path)> make;
    std::string reason; // in the warning, or "ENGINE" for the engine's own report
};

// Like the PrintTo for FailureCase, this prints a failing row by its name.
void PrintTo(const OddEntry& odd, std::ostream* out)
{
    *out << odd.name;
}

// Each maker turns path into one kind of entry in the parent. The reason is the text expected
// after the path in the warning.
const OddEntry oddEntries[] = {
    {"LinkToDevZero",
     [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
     "not a regular file"},
    {"Fifo", [](const std::string& path) { EXPECT_EQ(0, mkfifo(path.c_str(), 0600)); },
     "not a regular file"},
    {"Directory", [](const std::string& path) { EXPECT_EQ(0, mkdir(path.c_str(), 0700)); },
     "Is a directory"},
    {"DanglingLink",
     [](const std::string& path) { std::filesystem::create_symlink("/nonexistent/x.ini", path); },
     "No such file or directory"},
    // Sparse: longer than the engine's values can hold, so the engine refuses it unread.
    {"TooLarge",
     [](const std::string& path) {
         writeFile(path, "vorl.big = 1\n");
         // 2147483648 is one byte past the 2147483647 named in the engine's message. truncate
         // extends the file as a hole, so it takes no disk space.
         EXPECT_EQ(0, truncate(path.c_str(), 2147483648));
     },
     "ENGINE"},
};

class ScanOfOddEntries : public ConfigFixture, public ::testing::WithParamInterface<OddEntry>
{
};

// The warning names the odd entry, and the regular files before and after it are read.
TEST_P(ScanOfOddEntries, WarnedAboutByNameAndTheOthersRead)
{
    const std::string scan = useScanDirectory();
    writeFile(scan + "/a.ini", "vorl.a = 1\n");
    writeFile(scan + "/z.ini", "vorl.z = 2\n");
    const std::string odd = scan + "/odd.ini";
    // Only the scan runs in the child, because reading /dev/zero could go on without end and
    // opening a FIFO could wait forever.
    GetParam().make(odd);
    const std::string expected =
        GetParam().reason == "ENGINE"
            ? "cannot read " + odd + ": File too large (the engine reads at most 2147483647 bytes)"
            : "Failed to read vorl.ini file [" + odd + "], " + GetParam().reason;
    // The child reports only through its exit status. runInChild describes how the child ended,
    // and that description is compared with exitedWith(0).
    const std::string end = runInChild([&expected] {
        const bool asExpected = vorl_config_hash_init() == 0 && entry("vorl.a") == "1" &&
                                entry("vorl.z") == "2" && reports().size() == 1 &&
                                reports()[0] == CapturedErrors::Report(E_WARNING, expected);
        // On a mismatch every report goes to stderr before exit code 1. _exit skips atexit
        // handlers in the child.
        if (!asExpected) {
            for (const CapturedErrors::Report& report : reports())
                fprintf(stderr, "report: %s\n", report.second.c_str());
            _exit(1);
        }
    });
    EXPECT_EQ(exitedWith(0), end);
}

INSTANTIATE_TEST_SUITE_P(ExtraIniFiles, ScanOfOddEntries, ::testing::ValuesIn(oddEntries),
                         [](const auto& info) { return info.param.name; });

TEST_F(ConfigFailures, IniFileThatIsAFifoIsNotWaitedFor)
{
    phpIni("vorl.conf_dir", dir.path());
    phpIni("vorl.ini_file", "fifo.ini");
    // Opening a FIFO for reading waits for a writer that never comes. The named ini file must be
    // rejected as not regular; if it is not, the child's deadline turns the wait into a failure
    // instead of a stalled run.
    ASSERT_EQ(0, mkfifo(dir.file("fifo.ini").c_str(), 0600));
    const std::string expected =
        "Failed to read vorl.ini file [" + dir.file("fifo.ini") + "], not a regular file";
    const std::string end = runInChild([&expected] {
        if (vorl_config_hash_init() != -1 || reports().size() != 1 ||
            reports()[0].second != expected)
            _exit(1);
    });
    EXPECT_EQ(exitedWith(0), end);
}

// Running out of memory while reading a file is a failure to read it like any other: reported,
// and the other files are still read. The address space is limited in a child; sanitizers and
// valgrind need far more of it than the limit leaves.
TEST_F(ConfigFailures, OutOfMemoryIsReportedLikeAnyFailureToRead)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
    if (RUNNING_ON_VALGRIND)
        GTEST_SKIP() << "valgrind manages the address space itself";
    const std::string scan = useScanDirectory();
    writeFile(scan + "/a.ini", "vorl.a = 1\n");
    const std::string huge = scan + "/huge.ini";
    writeFile(huge, "vorl.huge = 1\n");
    // A 1 GiB sparse file, far larger than the memory the limit below leaves for reading it.
    ASSERT_EQ(0, truncate(huge.c_str(), 1L << 30));
    const std::string expected = "cannot read " + huge + ": Cannot allocate memory";
    const std::string end = runInChild([&expected] {
        // getrlimit keeps the current hard limit in place; only the soft limit is lowered below.
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // What the process maps now, and 256 MiB more: far less than the file's gigabyte.
        const std::string status = readFile("/proc/self/status");
        // VmSize is given in kB. at + 7 skips "VmSize:", and stoul skips the spaces before the
        // number.
        const size_t at = status.find("VmSize:");
        // Shifting kB left by 10 gives bytes. For example, VmSize 100000 kB becomes 102400000
        // bytes, plus 268435456 for the 256 MiB.
        limit.rlim_cur = (std::stoul(status.substr(at + 7)) << 10) + (256UL << 20);
        // Exit code 2 tells a failed setrlimit apart from a wrong result, which exits with 1.
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        // hash_init still returns 0. The failed allocation is the one report, and a.ini's value is
        // present.
        const bool asExpected = vorl_config_hash_init() == 0 && entry("vorl.a") == "1" &&
                                reports().size() == 1 && reports()[0].second == expected;
        _exit(asExpected ? 0 : 1);
    });
    EXPECT_EQ(exitedWith(0), end);
}

} // namespace
