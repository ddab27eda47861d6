// Runs the PHP CLI with the reference script and collects its standard output.
#include "tests/engine/PhpReference.h"

#include "tests/common/ChildProcess.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

const char PHP_CLI[] = "/usr/bin/php8.2";

// The standard output of the program (standard error discarded); empty when it did not end
// normally. Everything the child needs is prepared before the fork, so that callers may run
// several at once from threads.
std::string outputOf(const std::vector<std::string>& command, bool withoutScanDirectory)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<char*> environment;
    char noScanDirectory[] = "PHP_INI_SCAN_DIR=";
    for (char** variable = environ; *variable; ++variable) {
        if (!withoutScanDirectory ||
            strncmp(*variable, noScanDirectory, strlen(noScanDirectory)) != 0)
            environment.push_back(*variable);
    }
    if (withoutScanDirectory)
        environment.push_back(noScanDirectory);
    environment.push_back(nullptr);

    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return std::string();
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execve(PHP_CLI, arguments.data(), environment.data());
        _exit(127);
    }
    close(channel[1]);
    std::string output;
    if (child < 0 || !collectOutput(child, channel[0], output))
        return std::string();
    return output;
}
} // namespace

std::vector<std::string> phpParseIniFiles(const std::vector<std::string>& paths,
                                          const PhpDefinitions& definitions)
{
    std::vector<std::string> command = {PHP_CLI, "-n"};
    for (const auto& [name, value] : definitions) {
        command.push_back("-d");
        command.push_back(name + "=" + value);
    }
    command.push_back(VORL_INI_REFERENCE_SCRIPT);
    command.push_back("parse");
    command.insert(command.end(), paths.begin(), paths.end());
    const std::string output = outputOf(command, false);

    // One block per file, each after its line "== PATH".
    std::vector<std::string> blocks;
    size_t at = 0;
    for (const std::string& path : paths) {
        const std::string header = "== " + path + "\n";
        if (output.compare(at, header.size(), header) != 0)
            return {};
        at += header.size();
        const size_t next = output.find("\n== ", at - 1);
        const size_t end = next == std::string::npos ? output.size() : next + 1;
        blocks.push_back(output.substr(at, end - at));
        at = end;
    }
    return blocks;
}

std::string phpLoadedIni(const std::string& path)
{
    return outputOf({PHP_CLI, "-c", path, "-d", "display_startup_errors=0",
                     VORL_INI_REFERENCE_SCRIPT, "loaded", path},
                    true);
}
