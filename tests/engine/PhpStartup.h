// A start-up of PHP 8.2 that the engine's loading of php.ini and -d definitions is compared with:
// real PHP runs it (tests/engine/PhpReference.h), the engine repeats it (tests/engine/IniDump.h).
#pragma once

#include <string>
#include <vector>

struct PhpStartup {
    std::string phpIni;                   // the php.ini file; none when empty
    std::vector<std::string> definitions; // -d definitions, read after php.ini
    std::string keysFrom; // the file whose keys are looked up afterwards (ini_reference.php)

    // The definitions that both sides read: the reference run first keeps PHP's start-up errors
    // off its standard output, since the extensions that it fails to load are read from its
    // standard error.
    std::vector<std::string> comparedDefinitions() const
    {
        std::vector<std::string> all = {"display_startup_errors=0"};
        all.insert(all.end(), definitions.begin(), definitions.end());
        return all;
    }
};
