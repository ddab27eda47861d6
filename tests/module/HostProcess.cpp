// Starting vorl-host with fork and execve, and ending what is left of its process tree.
#include "tests/module/HostProcess.h"

#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/module/ProcessTree.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

const char PHP_CLI[] = "/usr/bin/php8.2";

namespace
{

// Builds the null-terminated pointer array that execve takes for argv or envp. The pointers point
// into each string's own buffer, so the strings must stay alive and unchanged until execve. The
// strings are taken by non-const reference because execve wants char*.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs only in the forked child and never returns. A failure in setting up ends the child with
// 126, and a failed execve ends it with 127. Using _exit skips the atexit handlers and the stdio
// flushing that the child has inherited from the test process.
[[noreturn]] void execProgram(const char* program, const std::string& directory,
                              std::vector<std::string> arguments,
                              std::vector<std::string> environment,
                              const std::vector<int>& ignoredSignals,
                              const std::vector<int>& blockedSignals)
{
    // The output files below are opened by relative name, so the chdir must come first; they then
    // land where output() and errors() read them.
    if (chdir(directory.c_str()) != 0)
        _exit(126);
    const int output = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int input = open("/dev/null", O_RDONLY);
    if (output < 0 || errors < 0 || input < 0)
        _exit(126);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    // SIG_SETMASK replaces the inherited mask rather than adding to it, so every signal not listed
    // is unblocked. Ignored dispositions survive execve, while caught ones go back to their
    // defaults.
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal_number : blockedSignals)
        sigaddset(&blocked, signal_number);
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    for (int signal_number : ignoredSignals)
        ::signal(signal_number, SIG_IGN);

    // The program path becomes argv[0]; for example, {"--info"} turns into {VORL_HOST_PATH,
    // "--info", nullptr}.
    arguments.insert(arguments.begin(), program);
    // The given entries come first in envp, and the test's whole environment follows them.
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);
    // execve returns only when it fails.
    execve(program, argv.data(), envp.data());
    _exit(127);
}

// A failed fork throws in the test process. The child branch never returns from execProgram, so
// only the parent gets to the return.
pid_t startProgram(const char* program, const std::string& directory,
                   const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment,
                   const std::vector<int>& ignoredSignals = {},
                   const std::vector<int>& blockedSignals = {})
{
    adoptOrphans();
    const pid_t process = fork();
    if (process < 0)
        throw std::runtime_error("fork failed");
    if (process == 0)
        execProgram(program, directory, arguments, environment, ignoredSignals, blockedSignals);
    return process;
}

} // namespace

// The process is started in the member initialiser, so a failed fork throws out of the
// constructor, and no destructor runs for that object.
HostProcess::HostProcess(const std::string& directory, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment,
                         const std::vector<int>& ignoredSignals,
                         const std::vector<int>& blockedSignals)
    : directory(directory), process(startProgram(VORL_HOST_PATH, directory, arguments, environment,
                                                 ignoredSignals, blockedSignals))
{
}

HostProcess::~HostProcess()
{
    killAndReapDescendants();
}

// Nothing is signalled once the process is reaped, because its pid may since belong to another
// process.
void HostProcess::signal(int signal_number) const
{
    if (!reaped)
        kill(process, signal_number);
}

// A timeout leaves reaped false, so a later call can wait again and the destructor still kills the
// process. A second call after success returns "already reaped" without waiting.
std::string HostProcess::waitForExit(int seconds)
{
    if (reaped)
        return "already reaped";
    std::string end;
    if (!reapWithin(process, seconds, end))
        return "still running";
    reaped = true;
    return end;
}

std::string HostProcess::output() const
{
    return readFile(directory + "/stdout");
}

std::string HostProcess::errors() const
{
    return readFile(directory + "/stderr");
}

// Existing ASAN_OPTIONS are kept, separated by a colon. For example, "detect_leaks=0" becomes
// "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0", and when none are set the entry is
// "ASAN_OPTIONS=verify_asan_link_order=0".
std::vector<std::string> preloading(const std::string& library)
{
    const char* asan = getenv("ASAN_OPTIONS");
    return {"LD_PRELOAD=" + library, std::string("ASAN_OPTIONS=") +
                                         (asan ? std::string(asan) + ":" : "") +
                                         "verify_asan_link_order=0"};
}

// The HostProcess destructor runs on return and kills what is left, for example after "still
// running".
std::string runHost(const std::string& directory, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment)
{
    HostProcess host(directory, arguments, environment);
    return host.waitForExit();
}

// No HostProcess object owns this child, so on a timeout this function itself kills and reaps the
// descendants. The wait is fixed at 30 seconds.
std::string runPhpCli(const std::string& directory, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment)
{
    const pid_t php = startProgram(PHP_CLI, directory, arguments, environment);
    std::string end;
    if (!reapWithin(php, 30, end)) {
        killAndReapDescendants();
        return "still running";
    }
    return end;
}
