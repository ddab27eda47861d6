// A product installation for one test, laid out like examples/ in a temporary directory and
// addressed by relative directories from it: php.ini, conf/ with the product's extra ini file
// and the scripts list, scripts/, logs/, and install/ with the product's PHP (a link to the
// system's PHP CLI) and its ini file.
#pragma once

#include "tests/common/TempDir.h"

#include <string>
#include <vector>

struct ScriptEntry {
    std::string name;   // under scripts/
    std::string source; // the PHP code
    int interval;
};

// Two jobs: "ok.php" prints "ok" every tick; "fails.php" prints "failing" and exits with 3
// every second tick.
std::vector<ScriptEntry> standardScripts();

class Installation
{
public:
    // With php.ini's directory directives and the standard scripts; verbosity 3 in php.ini.
    Installation();

    const std::string& path() const { return dir.path(); }
    std::string file(const std::string& name) const { return dir.file(name); }

    // php.ini: the directory directives (vorl.log_dir among them when withLogDir), then lines.
    void writePhpIni(const std::string& lines, bool withLogDir = true) const;
    void writeExtraIni(const std::string& lines) const;
    void writeScripts(const std::vector<ScriptEntry>& scripts) const;

    // The module's log with its time stamps masked; "" while there is none.
    std::string log() const;
    bool logContains(const std::string& text) const;

    // The arguments that start vorl-host on this installation: "-c php.ini --extension MODULE"
    // and the further ones.
    static std::vector<std::string> hostArguments(const std::vector<std::string>& further = {});

private:
    TempDir dir;
};

// The lines of a log in the order of their first appearance, each once: the runner's ticks
// repeat the same lines, and how many ticks pass before a test stops the host varies.
std::vector<std::string> distinctLines(const std::string& text);

// The runner child's pid from its "PID:" line, or 0.
pid_t runnerPid(const std::string& log);
