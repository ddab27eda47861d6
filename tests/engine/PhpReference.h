// Real PHP 8.2 reading ini files, through tests/engine/ini_reference.php: the texts to compare with
// those of tests/engine/IniDump.h.
#pragma once

#include "tests/engine/PhpStartup.h"

#include <string>
#include <utility>
#include <vector>

// "-d NAME=VALUE" settings of the PHP command line.
using PhpDefinitions = std::vector<std::pair<std::string, std::string>>;

// What parse_ini_file gives for each file, in the order of the paths, from one run of
// "php8.2 -n" with the definitions; empty when PHP could not be run.
std::vector<std::string> phpParseIniFiles(const std::vector<std::string>& paths,
                                          const PhpDefinitions& definitions = {});

// What PHP holds after the start-up (with no scan directory): the extensions that it tried to
// load, in its order, as "zend_extension: NAME" and "extension: NAME" lines (read from its
// messages about those that it could not load, which names that no object has make every one),
// then the php.ini directives under the keys that startup.keysFrom names.
std::string phpStartedUp(const PhpStartup& startup);
