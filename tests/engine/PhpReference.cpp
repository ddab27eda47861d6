// Runs the PHP CLI with the reference script and collects its standard output.
#include "tests/engine/PhpReference.h"

#include "tests/common/ChildProcess.h"
#include "tests/engine/IniDump.h"

#include <cstring>
#include <fcntl.h>
#include <regex>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

const char PHP_CLI[] = "/usr/bin/php8.2";

// What the file that the descriptor is open on holds.
std::string contentOf(int descriptor)
{
    std::string content;
    char chunk[16384];
    ssize_t count;
    for (off_t at = 0; (count = pread(descriptor, chunk, sizeof chunk, at)) > 0; at += count)
        content.append(chunk, static_cast<size_t>(count));
    return content;
}

// The standard output of the program, and its standard error into errors when given; empty
// when it did not end normally. PHP's scan directory is tests/engine/php_scan_dir (which "-n"
// leaves unread). Everything the child needs is prepared before the fork, so that callers may
// run several at once from threads.
std::string outputOf(const std::vector<std::string>& command, std::string* errors = nullptr)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<char*> environment;
    const char scanDirectoryName[] = "PHP_INI_SCAN_DIR=";
    for (char** variable = environ; *variable; ++variable) {
        if (strncmp(*variable, scanDirectoryName, strlen(scanDirectoryName)) != 0)
            environment.push_back(*variable);
    }
    char scanDirectory[] = "PHP_INI_SCAN_DIR=" VORL_PHP_SCAN_DIR;
    environment.push_back(scanDirectory);
    environment.push_back(nullptr);

    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return std::string();
    const int errorFile = errors ? memfd_create("php-stderr", MFD_CLOEXEC) : -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        dup2(errorFile >= 0 ? errorFile : open("/dev/null", O_WRONLY), STDERR_FILENO);
        execve(PHP_CLI, arguments.data(), environment.data());
        _exit(127);
    }
    close(channel[1]);
    std::string output;
    const bool ended = child >= 0 && collectOutput(child, channel[0], output);
    if (errorFile >= 0) {
        *errors = ended ? contentOf(errorFile) : std::string();
        close(errorFile);
    }
    return ended ? output : std::string();
}

// The extensions that PHP tried to load, from its messages about each that it could not load,
// in their order. A message begins a line; a name may hold line ends.
std::string extensionsTriedIn(const std::string& errors)
{
    static const std::regex tried(
        "\\n(?:PHP Warning:  PHP Startup: Unable to load dynamic library '([\\s\\S]*?)' \\(tried: |"
        "PHP Warning:  Failed loading Zend extension '([\\s\\S]*?)' \\(tried: |"
        "Failed loading (/[\\s\\S]*?):  )");
    const std::string text = "\n" + errors;
    std::string lines;
    for (std::sregex_iterator match(text.begin(), text.end(), tried), end; match != end; ++match) {
        const auto& found = *match;
        lines +=
            found[1].matched
                ? "extension: " + canonicalText(found[1], false)
                : "zend_extension: " + canonicalText(found[2].matched ? found[2] : found[3], false);
        lines += "\n";
    }
    return lines;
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
    const std::string output = outputOf(command);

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

std::string phpStartedUp(const PhpStartup& startup)
{
    // An empty php.ini where there is none: "-n" would leave the scan directory unread too.
    std::vector<std::string> command = {PHP_CLI, "-c",
                                        startup.phpIni.empty() ? "/dev/null" : startup.phpIni};
    for (const std::string& definition : startup.definitions) {
        command.push_back("-d");
        command.push_back(definition);
    }
    command.insert(command.end(), {VORL_INI_REFERENCE_SCRIPT, "loaded", startup.keysFrom});
    std::string errors;
    const std::string output = outputOf(command, &errors);
    return extensionsTriedIn(errors) + output;
}
