// Host checks: the server-API gate (with descriptor 0 of a child process as a pipe and as a
// listening socket), sibling engine extensions, the API-compatibility file, full names.
#include "host/engine_helpers.h"
#include "host/host_checks.h"

#include "engine/configuration.h"
#include "engine/extensions.h"
#include "engine/file_handle.h"
#include "engine/paths.h"
#include "engine/sapi.h"

#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Only the exact, case-sensitive names "apache", "apache2filter" and "apache2handler" pass with 0.
// "apache2" shows that a prefix of an accepted name is refused, "Apache" and "CGI-FCGI" show that
// case matters, and the empty name is refused too.
TEST(ServerApiGate, SupportedNames)
{
    const std::pair<const char*, int> cases[] = {
        {"apache", 0},   {"apache2filter", 0}, {"apache2handler", 0}, {"cli", -1},
        {"apache2", -1}, {"CGI-FCGI", -1},     {"Apache", -1},        {"", -1},
    };
    for (const auto& [name, expected] : cases) {
        vorl_sapi_set_name(name);
        EXPECT_EQ(expected, vorl_check_supported_sapi()) << name;
        // vorl_is_fcgi is expected to stay 0 after every one of these checks, whether the name
        // passed or not.
        EXPECT_EQ(0, vorl_is_fcgi()) << name;
    }
    // An unset (null) name must be refused like an unknown one and must leave FastCGI off.
    vorl_sapi_set_name(nullptr);
    EXPECT_EQ(-1, vorl_check_supported_sapi());
    EXPECT_EQ(0, vorl_is_fcgi());
}

// Runs the gate under "cgi-fcgi" in a child whose descriptor 0 is the given one; the child's
// exit status carries vorl_check_supported_sapi's result (0, or 1 for -1) and vorl_is_fcgi's.
std::pair<int, int> gateInChildWithStdin(int descriptor)
{
    // The fork keeps the dup2 over descriptor 0 out of the test process, whose own standard input
    // stays as it was for later tests.
    const pid_t child = fork();
    if (child == 0) {
        dup2(descriptor, 0);
        vorl_sapi_set_name("cgi-fcgi");
        // An exit status holds only 0 to 255, so -1 cannot pass through unchanged. The gate's
        // result becomes the tens digit (0 or 1) and vorl_is_fcgi the units, so passing with
        // FastCGI exits 1 and refusal without it exits 10. The units digit is read correctly only
        // while vorl_is_fcgi returns 0 to 9.
        const int supported = vorl_check_supported_sapi() == 0 ? 0 : 1;
        // _exit skips the atexit handlers and static destructors the child inherited from the test
        // process.
        _exit(supported * 10 + vorl_is_fcgi());
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    // Decodes the status back: 10 gives {-1, 0} and 1 gives {0, 1}.
    return {code / 10 == 0 ? 0 : -1, code % 10};
}

// Under "cgi-fcgi" the gate passes, with FastCGI on, only when descriptor 0 is a listening socket.
// A pipe is refused, and so is a socket that is already connected.
TEST(ServerApiGate, FastCgiOnlyWithAnUnconnectedSocketOnDescriptorZero)
{
    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    // The read end of a pipe is no socket at all, so it is refused with FastCGI off.
    EXPECT_EQ(std::make_pair(-1, 0), gateInChildWithStdin(pipeEnds[0]));
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    TempDir dir;
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir.file("fcgi.sock");
    // address{} is zero-filled, and a path shorter than sun_path leaves at least one zero byte
    // after it. That zero terminates the name even though bind is given the full structure size.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
    // After listen the socket is bound but has no peer, which is the one kind of descriptor the
    // gate accepts.
    ASSERT_EQ(0, listen(listener, 1));
    EXPECT_EQ(std::make_pair(0, 1), gateInChildWithStdin(listener));

    int connected[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, connected));
    // One end of a socketpair is a socket but already connected, and it is refused just like the
    // pipe.
    EXPECT_EQ(std::make_pair(-1, 0), gateInChildWithStdin(connected[0]));
    close(connected[0]);
    close(connected[1]);
    close(listener);
}

// vorl_get_opt_ind gives -1 while no matching extension is registered. Afterwards it gives the
// zero-based position of the first record named exactly "Pellonic" or "Strovane" whose author is
// "Vorl Technologies".
TEST(SiblingExtensions, FirstPellonicOrStrovaneByVorlTechnologies)
{
    EXPECT_EQ(-1, vorl_get_opt_ind());
    // Records 0 to 3 each miss one condition: no name, another author, no author, and a lower-case
    // name. Records 4 and 5 both match, and 4 is expected because the first match wins.
    const std::pair<const char*, const char*> loaded[] = {
        {nullptr, "Vorl Technologies"},
        {"Strovane", "Someone Else"},
        {"Strovane", nullptr},
        {"pellonic", "Vorl Technologies"},
        {"Pellonic", "Vorl Technologies"},
        {"Strovane", "Vorl Technologies"},
    };
    for (const auto& [name, author] : loaded) {
        vorl_extension record{};
        record.name = name;
        record.author = author;
        vorl_register_extension(&record, nullptr);
    }
    EXPECT_EQ(4, vorl_get_opt_ind());
}

// Each test gets a fresh temporary directory, and SetUp points the directive at a file in it.
// check rewrites that one file before each call, so every case of a test reads only its own
// content.
class ApiCompatibility : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vorl_configuration_set("vorl.api_compatibility", dir.file("API_compat.txt").c_str());
    }
    int check(const std::string& content, const char* name, uint32_t api)
    {
        writeFile(dir.file("API_compat.txt"), content);
        return vorl_check_api_no(name, nullptr, api);
    }
    TempDir dir;
};

// A line applies when its first word is the name and its second number is the API number. The last
// line that applies decides, so "ext 5 6 9" after "ext 5 1 9" refuses and the reverse order
// accepts. Three numbers are not enough, extra words after four are ignored, and tabs, repeated
// spaces and a missing final newline are accepted. 4294967295 is read in full, -1 is refused in
// the second and third fields and accepted in the fourth, and a 601-character word does not keep
// the next line from applying.
TEST_F(ApiCompatibility, LastApplyingLineDecides)
{
    struct Case {
        std::string content;
        uint32_t api;
        int expected;
    };
    const Case cases[] = {
        {"ext 5 1 9\next 5 6 9\n", 5, -1},
        {"ext 5 6 9\next 5 1 9\n", 5, 0},
        {"ext 4 1 9\n", 5, -1},
        {"ext 5 1 9\n", 5, 0},
        {"ext 5 5 5 trailing words\n", 5, 0},
        {"ext 5 1\n", 5, -1},
        {"other 5 1 9\n", 5, -1},
        {"ext\t5   1\t9", 5, 0},
        {"", 5, -1},
        {"ext -1 1 9\n", 4294967295u, -1},
        {"ext 7 -1 9\n", 7, -1},
        {"ext 7 1 -1\n", 7, 0},
        {"ext 4294967295 0 4294967295\n", 4294967295u, 0},
        {"x" + std::string(600, 'x') + " 5 1 9\next 5 1 9\n", 5, 0},
        {"ext " + std::string(600, ' ') + "5 1 9\n", 5, -1},
    };
    // substr keeps the failure message short for the 600-character cases.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, check(c.content, "ext", c.api)) << c.content.substr(0, 40);
}

// The first call finds no file, because SetUp only names the path and check writes nothing here.
// The second names a file in a directory that does not exist. Both refuse.
TEST_F(ApiCompatibility, MissingFileRefuses)
{
    EXPECT_EQ(-1, vorl_check_api_no("ext", nullptr, 5));
    vorl_configuration_set("vorl.api_compatibility", "/nonexistent/API_compat.txt");
    EXPECT_EQ(-1, vorl_check_api_no("ext", nullptr, 5));
}

// A mount namespace of this process's own, in which mounts are seen by no other process: as
// root, or else as root of a new user namespace.
bool privateMountNamespace()
{
    // A mount namespace of its own needs privilege. Without it, a new user namespace is made
    // together with the mount namespace, and in it the process is root.
    if (unshare(CLONE_NEWNS) != 0) {
        // The ids are read before unshare because, in a new user namespace, they read as the
        // overflow id until the maps below are written.
        const std::string uid = std::to_string(geteuid());
        const std::string gid = std::to_string(getegid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // Linux lets an unprivileged process write gid_map only after setgroups has been set to
        // "deny".
        writeFile("/proc/self/setgroups", "deny");
        // Maps id 0 inside the namespace to the caller's own effective id, a range of one.
        writeFile("/proc/self/uid_map", "0 " + uid + " 1");
        writeFile("/proc/self/gid_map", "0 " + gid + " 1");
    }
    // A change of propagation ignores the source and the type; valgrind wants them readable.
    return mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Without the directive the file is /usr/local/Vorl/lib/API_compat.txt. A child process puts
// one there in a file system of its own over /usr/local, which only it sees.
TEST(ApiCompatibilityDefault, FileUnderUsrLocalVorlWhenTheDirectiveIsUnset)
{
    // These values are the child's exit codes, and exitedWith compares the parent's view of the
    // child's end against them.
    enum ChildResult { COMPATIBLE, INCOMPATIBLE, DIRECTIVE_SET, NO_PRIVATE_MOUNT };
    // The namespace and the tmpfs end with the child, so the machine's /usr/local and this
    // process's view of it are never changed.
    const std::string end = runInChild([] {
        vorl_value value;
        // The default path is only used while the directive is unset. A value left by an earlier
        // test in this process is reported on its own instead of as a wrong answer.
        if (vorl_get_configuration_directive("vorl.api_compatibility", 23, &value) == 0)
            _exit(DIRECTIVE_SET);
        // Mounts are made private first so that the tmpfs over /usr/local does not spread to other
        // namespaces. The empty tmpfs hides the real directory, so the only file at the default
        // path is the one written next.
        if (!privateMountNamespace() || mount("none", "/usr/local", "tmpfs", 0, nullptr) != 0)
            _exit(NO_PRIVATE_MOUNT);
        std::filesystem::create_directories("/usr/local/Vorl/lib");
        writeFile("/usr/local/Vorl/lib/API_compat.txt", "ext 5 1 9\n");
        _exit(vorl_check_api_no("ext", nullptr, 5) == 0 ? COMPATIBLE : INCOMPATIBLE);
    });
    if (end == exitedWith(NO_PRIVATE_MOUNT))
        GTEST_SKIP() << "this process may not make a mount namespace of its own, so no file can "
                        "be put at the default path without changing the machine";
    ASSERT_NE(exitedWith(DIRECTIVE_SET), end) << "an earlier test of this process set it";
    EXPECT_EQ(exitedWith(COMPATIBLE), end);
}

// A path that expands gives 0 with "." segments removed. On failure the result is -1 and the
// buffer still holds the raw path: 5000 characters are cut to their first 4095 and a terminating
// zero, and an empty path leaves an empty string.
TEST(FullName, ExpandedOrTheRawPathCut)
{
    char buffer[VORL_MAXPATHLEN];
    EXPECT_EQ(0, vorl_get_full_name("/a/./b", buffer));
    EXPECT_STREQ("/a/b", buffer);

    const std::string overlong(5000, 'r');
    EXPECT_EQ(-1, vorl_get_full_name(overlong.c_str(), buffer));
    EXPECT_EQ(overlong.substr(0, 4095), buffer);
    EXPECT_EQ(-1, vorl_get_full_name("", buffer));
    EXPECT_STREQ("", buffer);
}

} // namespace

namespace
{

// It is never called; only its address is offered to the hook.
int replacementOpen(const char*, vorl_file_handle*)
{
    return -1;
}

// This test program does not export the engine's symbols, so the hook cannot be found.
TEST(FileOpenHook, UnchangedWhenTheHostExportsNoHook)
{
    // The test's premise is that vorl_open cannot be found in this executable. If the lookup
    // succeeds, the test is skipped instead of failing.
    if (vorl_get_symbol_from_parent_process("vorl_open"))
        GTEST_SKIP() << "the test program exports vorl_open";
    // previous first holds its own address, so the check after the call can show the hook did not
    // write it.
    void* previous = reinterpret_cast<void*>(&previous);
    EXPECT_EQ(nullptr,
              vorl_override_vorl_open(reinterpret_cast<void*>(replacementOpen), &previous));
    EXPECT_EQ(reinterpret_cast<void*>(&previous), previous);
    // The open hook still points at the engine's default opener.
    EXPECT_EQ(vorl_open_file, vorl_open);
}

} // namespace
