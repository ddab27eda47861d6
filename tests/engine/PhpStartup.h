// A start-up of PHP 8.2 that the engine's loading of php.ini and -d definitions is compared with:
// real PHP runs it (tests/engine/PhpReference.h), the engine repeats it (tests/engine/IniDump.h).
#pragma once

#include <string>
#include <vector>

// Both sides read tests/engine/php_scan_dir/quiet_startup.ini after php.ini and before the
// definitions, as PHP reads the files of its scan directory: nothing comes before the first
// definition but what PHP's command line puts there itself.
struct PhpStartup {
    std::string phpIni;                   // the php.ini file; none when empty
    std::vector<std::string> definitions; // -d definitions, read after php.ini
    std::string keysFrom; // the file whose keys are looked up afterwards (ini_reference.php)
};

// The file of the scan directory that both sides read.
const char QUIET_STARTUP_INI[] = VORL_PHP_SCAN_DIR "/quiet_startup.ini";
