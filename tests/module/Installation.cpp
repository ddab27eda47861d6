// Laying out the test installation and reading its log.
#include "tests/module/Installation.h"

#include "tests/common/LogText.h"
#include "tests/module/HostProcess.h"

#include <algorithm>
#include <filesystem>
#include <regex>

// The third field of each entry is the script's interval.
std::vector<ScriptEntry> standardScripts()
{
    return {{"ok.php", "<?php\necho \"ok\\n\";\n", 1},
            {"fails.php", "<?php\necho \"failing\\n\";\nexit(3);\n", 2}};
}

// Each directory is created with its parents under the temporary directory. The product's php is
// then a symbolic link to PHP_CLI. The php.ini, an empty extra ini and the standard scripts list
// follow, and tests may overwrite any of these before they start a host.
Installation::Installation()
{
    namespace fs = std::filesystem;
    for (const char* directory :
         {"conf", "logs", "scripts", "install/gui/lighttpd/sbin", "install/gui/lighttpd/etc"})
        fs::create_directories(file(directory));
    fs::create_symlink(PHP_CLI, file("install/gui/lighttpd/sbin/php"));
    writeFile(file("install/gui/lighttpd/etc/php-fcgi.ini"), "display_errors = stderr\n");
    writePhpIni("vorl_tarvish.log_verbosity_level = 3\n");
    writeExtraIni("");
    writeScripts(standardScripts());
}

// The case's lines come after the directives. For example, writePhpIni("x = 1\n", false) gives the
// three directive lines and then "x = 1".
void Installation::writePhpIni(const std::string& lines, bool withLogDir) const
{
    writeFile(file("php.ini"), std::string("vorl.conf_dir = conf\n"
                                           "vorl.ini_file = vorl.ini\n"
                                           "vorl.install_dir = install\n") +
                                   (withLogDir ? "vorl.log_dir = logs\n" : "") + lines);
}

void Installation::writeExtraIni(const std::string& lines) const
{
    writeFile(file("conf/vorl.ini"), lines);
}

// Each script's source goes under scripts/, and one line joins the list. For example, {"ok.php",
// ..., 1} gives `  <Script path="scripts/ok.php" interval="1"/>`.
void Installation::writeScripts(const std::vector<ScriptEntry>& scripts) const
{
    std::string list = "<scripts>\n";
    for (const ScriptEntry& script : scripts) {
        writeFile(file("scripts/" + script.name), script.source);
        list += "  <Script path=\"scripts/" + script.name + "\" interval=\"" +
                std::to_string(script.interval) + "\"/>\n";
    }
    writeFile(file("conf/vorl_tarvish_scripts.xml"), list + "</scripts>\n");
}

std::string Installation::log() const
{
    return readLog(file("logs/vorl_tarvish.log"));
}

// Rereads the log on each call and searches all of it, so this can be polled with waitUntil.
bool Installation::logContains(const std::string& text) const
{
    return log().find(text) != std::string::npos;
}

// The further arguments go after the module. For example, {"--info"} gives "-c php.ini --extension
// MODULE --info".
std::vector<std::string> Installation::hostArguments(const std::vector<std::string>& further)
{
    std::vector<std::string> arguments{"-c", "php.ini", "--extension", VORL_MODULE_PATH};
    arguments.insert(arguments.end(), further.begin(), further.end());
    return arguments;
}

// Each line is checked against those already kept, so the first occurrence fixes its place.
std::vector<std::string> distinctLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(text))
        if (std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(line);
    return lines;
}

// Matches "] PID:", one or more spaces, the digits and a space. Only the first match counts; for
// example, "...] PID: 4242 ..." gives 4242, and a log without such a line gives 0.
pid_t runnerPid(const std::string& log)
{
    static const std::regex pidLine(R"(\] PID: +(\d+) )");
    std::smatch match;
    return std::regex_search(log, match, pidLine) ? std::stoi(match[1]) : 0;
}
