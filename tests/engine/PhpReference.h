// Real PHP 8.2 reading ini files, through tests/engine/ini_reference.php: the texts to compare with
// those of tests/engine/IniDump.h.
#pragma once

#include <string>
#include <utility>
#include <vector>

// "-d NAME=VALUE" settings of the PHP command line.
using PhpDefinitions = std::vector<std::pair<std::string, std::string>>;

// What parse_ini_file gives for each file, in the order of the paths, from one run of
// "php8.2 -n" with the definitions; empty when PHP could not be run.
std::vector<std::string> phpParseIniFiles(const std::vector<std::string>& paths,
                                          const PhpDefinitions& definitions = {});

// The php.ini directives that PHP holds after loading the file as its php.ini (with no scan
// directory).
std::string phpLoadedIni(const std::string& path);
