// The command line of vorl-host.
#pragma once

#include <string>
#include <vector>

struct HostOptions {
    std::string iniFile;                       // -c, empty for none
    std::vector<std::string> definitions;      // -d NAME=VALUE, applied after the ini file
    std::string sapiName = "apache2handler";   // --sapi
    bool keepStandardInput = false;            // --keep-stdin: no FastCGI socket on descriptor 0
    std::vector<std::string> extensions;       // --extension
    std::vector<std::string> engineExtensions; // --engine-extension
    int workers = 0;                           // --workers
    int runForSeconds = 0;                     // --run-for, 0 to run until a stop signal
    bool info = false;                         // --info
    bool help = false;                         // -h, --help
};

// Reads the arguments into options; false with the reason in error for bad usage.
bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error);

// The one-line synopsis, and the explanation of every option.
extern const char HOST_USAGE[];
extern const char HOST_HELP[];
