// vorl-host started by a test in a directory of its own, with its standard output and error in
// files there. Whatever the test leaves running of its process tree is killed and reaped when
// the object goes, the test's failure paths included. The PHP CLI, to compare with, runs the
// same way.
#pragma once

#include "tests/common/Polling.h" // the tests wait for what a host does with waitUntil

#include <string>
#include <sys/types.h>
#include <vector>

class HostProcess
{
public:
    // Starts vorl-host in the directory with the arguments; environment entries
    // ("NAME=VALUE") are added to the test's own environment. The host starts with the ignored
    // signals ignored and the blocked ones blocked (both stay so across exec), every other
    // signal unblocked and at the action that the test process has for it.
    HostProcess(const std::string& directory, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {},
                const std::vector<int>& ignoredSignals = {},
                const std::vector<int>& blockedSignals = {});
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    pid_t pid() const { return process; }
    void signal(int signal_number) const;

    // "exit N" or "signal N" (see ChildProcess.h) once it has ended, or "still running" when it
    // has not ended within the time.
    std::string waitForExit(int seconds = 30);

    std::string output() const;
    std::string errors() const;

private:
    std::string directory;
    pid_t process;
    bool reaped = false;
};

// The environment entries that preload the library into vorl-host, also where the host is built
// with a sanitizer whose runtime insists on coming first in the preload list.
std::vector<std::string> preloading(const std::string& library);

// Runs vorl-host to its end; its status as waitForExit gives it.
std::string runHost(const std::string& directory, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {});

// The system's PHP CLI, the reference for what vorl-host does.
extern const char PHP_CLI[];

// Runs the PHP CLI as vorl-host is run, in the directory with its standard output and
// error in the files there, to its end; its status as waitForExit gives it.
std::string runPhpCli(const std::string& directory, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {});
