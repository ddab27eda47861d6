// Parsing vorl-host's command line with getopt_long; the messages are the host's own.
#include "vorl-host/host_options.h"

#include "vorl-host/host_module_files.h"
#include "vorl-host/host_serving.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <getopt.h>

// Ends in a newline, because main prints it after the error line, or before HOST_HELP, without
// adding one.
const char HOST_USAGE[] =
    "usage: vorl-host [-c FILE] [-d NAME=VALUE]... [--sapi NAME] [--keep-stdin]\n"
    "                 [--extension PATH]... [--engine-extension PATH]... [--workers N]\n"
    "                 [--run-for SECONDS] [--info]\n";

// The two-step VORL_TEXT_OF expands WORKERS_GRACE_SECONDS before stringizing, so the text holds
// the macro's value, not its name.
#define WORKERS_GRACE_TEXT VORL_TEXT_OF(WORKERS_GRACE_SECONDS)

// Adjacent string literals join at compile time, so the grace time and the default directory enter
// the help text with no formatting at run time.
const char HOST_HELP[] =
    "Loads engine modules the way the PHP engine does, starts them, serves until SIGTERM,\n"
    "SIGINT, SIGHUP or SIGQUIT (or for --run-for seconds), then shuts them down.\n"
    "  -c FILE                  read this php.ini (a directory: its php-SAPI.ini, else its\n"
    "                           php.ini); its \"extension = PATH\" lines load modules, its\n"
    "                           \"zend_extension = PATH\" lines engine extensions\n"
    "  -d NAME=VALUE            a line of php.ini read after the file, as PHP's command line\n"
    "                           reads it (NAME alone sets 1; a VALUE that begins with other\n"
    "                           than a letter, a digit or a quote is quoted first); its\n"
    "                           extension and zend_extension lines load too\n"
    "  --sapi NAME              server API name (default apache2handler); with cgi-fcgi a\n"
    "                           listening socket is put on standard input, as under FastCGI\n"
    "  --keep-stdin             with cgi-fcgi, leave standard input as it is: no listening\n"
    "                           socket is put there\n"
    "  --extension PATH         load a module through its get_module record, after the\n"
    "                           extension lines\n"
    "  --engine-extension PATH  load an engine extension through vorl_extension_entry, after\n"
    "                           the zend_extension lines\n"
    "  --workers N              fork N workers that serve one request a second (default 0:\n"
    "                           the master serves itself); on a stop signal the master asks\n"
    "                           them to end (SIGTERM) and kills those still there after\n"
    "                           " WORKERS_GRACE_TEXT " seconds (SIGKILL), before its own shutdown\n"
    "  --run-for SECONDS        stop after that many seconds\n"
    "  --info                   print the started modules' phpinfo rows, then shut down\n"
    "As in PHP 8.2, every engine extension is loaded before every module, and a PATH without\n"
    "a \"/\" (for an engine extension, one that is not absolute) is looked up in the directory\n"
    "that the php.ini directive extension_dir names (" VORL_DEFAULT_EXTENSION_DIR " when none or\n"
    "an empty one is set): as it is, then with \".so\" appended.\n";

namespace
{

// Long-only options start at 256, above every single-byte value. They therefore never collide with
// 'c', 'd', 'h' or with getopt's '?' and ':' returns.
enum LongOption { SAPI = 256, KEEP_STDIN, EXTENSION, ENGINE_EXTENSION, WORKERS, RUN_FOR, INFO };

// --help maps to 'h' so that it shares the -h case. The all-null entry ends the table, as
// getopt_long requires.
const option longOptions[] = {
    {"sapi", required_argument, nullptr, SAPI},
    {"keep-stdin", no_argument, nullptr, KEEP_STDIN},
    {"extension", required_argument, nullptr, EXTENSION},
    {"engine-extension", required_argument, nullptr, ENGINE_EXTENSION},
    {"workers", required_argument, nullptr, WORKERS},
    {"run-for", required_argument, nullptr, RUN_FOR},
    {"info", no_argument, nullptr, INFO},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// A whole decimal number from lowest to highest.
bool readNumber(const char* text, int lowest, int highest, int& number)
{
    char* end = nullptr;
    // errno is cleared first because strtol sets it only on overflow, and a stale value would
    // refuse a good number.
    errno = 0;
    const long value = strtol(text, &end, 10);
    // end == text catches an empty or digitless text, and *end a trailing rest. Example: "12x" and
    // "" fail, while " 7" and "+7" pass, since strtol skips leading blanks and takes a sign.
    if (errno != 0 || end == text || *end != '\0' || value < lowest || value > highest)
        return false;
    // The range was checked on the long value, so this narrowing to int cannot truncate.
    number = static_cast<int>(value);
    return true;
}

} // namespace

bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error)
{
    // opterr = 0 silences getopt's own messages so that only the host's are printed. optind = 1
    // restarts the scan at the first argument after the program name.
    opterr = 0;
    optind = 1;
    int option;
    // The leading ':' makes a missing value return ':' instead of '?', which separates the two
    // error cases below. By default, GNU getopt_long moves operands behind the options.
    while ((option = getopt_long(argc, argv, ":c:d:h", longOptions, nullptr)) != -1) {
        switch (option) {
        case 'c':
            options.iniFile = optarg;
            break;
        case 'd':
            // PHP reads a definition with nothing before its "=" as a syntax error, which drops
            // it and every later one; the host refuses it.
            if (*optarg == '\0' || *optarg == '=') {
                error = std::string("-d needs NAME=VALUE, not \"") + optarg + "\"";
                return false;
            }
            // Definitions keep command-line order, and repeated -d options all stay.
            options.definitions.emplace_back(optarg);
            break;
        case 'h':
            // Help does not stop the scan: a later bad option still fails with usage status before
            // main looks at help.
            options.help = true;
            break;
        case SAPI:
            // A repeated --sapi or -c simply overwrites the earlier value, so the last one wins.
            options.sapiName = optarg;
            break;
        case KEEP_STDIN:
            options.keepStandardInput = true;
            break;
        case EXTENSION:
            options.extensions.emplace_back(optarg);
            break;
        case ENGINE_EXTENSION:
            options.engineExtensions.emplace_back(optarg);
            break;
        case WORKERS:
            // Example: 1025, -1 or "4k" fails. readNumber writes only on success, so the default
            // of 0 survives a refused value.
            if (!readNumber(optarg, 0, 1024, options.workers)) {
                error =
                    std::string("--workers needs a number from 0 to 1024, not \"") + optarg + "\"";
                return false;
            }
            break;
        case RUN_FOR:
            // Zero is refused here because runForSeconds uses 0 to mean "run until a stop signal".
            if (!readNumber(optarg, 1, INT_MAX, options.runForSeconds)) {
                error = std::string("--run-for needs a positive number of seconds, not \"") +
                        optarg + "\"";
                return false;
            }
            break;
        case INFO:
            options.info = true;
            break;
        case ':':
            error = std::string("option ") + argv[optind - 1] + " needs a value";
            return false;
        // '?' arrives here for an unknown option, and also for a value given to a no-argument long
        // option such as --info=x.
        default:
            error = std::string("unknown option ") + argv[optind - 1];
            return false;
        }
    }
    // Any argument left from optind on is an operand, and the host takes none. Words after a lone
    // "--" end up here too.
    if (optind < argc) {
        error = std::string("unexpected argument \"") + argv[optind] + "\"";
        return false;
    }
    return true;
}
