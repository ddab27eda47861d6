// The configuration layer: config_hash holds the product directives of the extra ini files
// (keys are names with their NUL, values engine string records with a private copy of the
// text); reload_hash is the set of directives that a reload may bring in. Only regular files are
// read, opened without ever waiting (a FIFO would wait for a writer). Everything here is plain C
// calls on fixed buffers, so no C++ exception can leave the layer's C functions; running out of
// memory is reported like any other failure to read a file.
#include "host/config.h"

#include "engine/configuration.h"
#include "engine/directives.h"
#include "engine/errors.h"
#include "engine/ini_parser.h"
#include "engine/memory.h"
#include "host/product_families.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr size_t maxPath = 4096;

vorl_hash_table config_hash;
int config_hash_built = 0;
vorl_hash_table reload_hash;
int reload_hash_built = 0;
int reloading = 0;
int read_warning_armed = 1;
char ini_opened_path[maxPath];
// Set when an entry of the file being read could not be stored for want of memory.
int entry_lost = 0;

void free_config_value(void* stored)
{
    auto* value = static_cast<vorl_value*>(stored);
    if (value->type == VORL_IS_STRING && value->value.str.val)
        free(value->value.str.val);
}

bool hasAcceptedPrefix(const char* key, size_t length)
{
    for (const char* prefix : config_key_prefixes) {
        const size_t prefixLength = strlen(prefix);
        if (length >= prefixLength && memcmp(key, prefix, prefixLength) == 0)
            return true;
    }
    return false;
}

void ini_entry_callback(vorl_value* key, vorl_value* value, vorl_value*, int kind, void*)
{
    if (kind != VORL_INI_PARSER_ENTRY || !value)
        return;
    const auto keyLength = static_cast<size_t>(key->value.str.len);
    if (keyLength < 5 || !hasAcceptedPrefix(key->value.str.val, keyLength))
        return;
    if (reloading && vorl_config_reload_directive(key->value.str.val) != 1)
        return;
    // The copy first: the table's value must own its text from the start.
    vorl_value copy = *value;
    copy.value.str.val =
        vorl_strndup(value->value.str.val, static_cast<unsigned int>(value->value.str.len));
    if (!copy.value.str.val ||
        _vorl_hash_add_or_update(&config_hash, key->value.str.val,
                                 static_cast<unsigned int>(keyLength + 1), &copy, sizeof copy,
                                 nullptr, VORL_HASH_UPDATE) != 0) {
        free(copy.value.str.val);
        entry_lost = 1;
    }
}

// The warning for a file that cannot be read, given once in the life of the process.
void report_unreadable(const char* path, const char* reason)
{
    if (read_warning_armed) {
        vorl_error(E_WARNING, "Failed to read vorl.ini file [%s], %s", path, reason);
        read_warning_armed = 0;
    }
}

// The stream of the regular file at path, or NULL with the reason.
FILE* open_regular_file(const char* path, const char** reason)
{
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0)
        *reason = strerror(errno);
    else if (S_ISDIR(status.st_mode))
        *reason = strerror(EISDIR);
    else if (!S_ISREG(status.st_mode))
        *reason = "not a regular file";
    else if (FILE* stream = fdopen(descriptor, "r"))
        return stream;
    else
        *reason = strerror(errno);
    if (descriptor >= 0)
        close(descriptor);
    return nullptr;
}

int read_ini_file(const char* path)
{
    const char* reason = nullptr;
    FILE* stream = open_regular_file(path, &reason);
    if (!stream) {
        report_unreadable(path, reason);
        return -1;
    }
    vorl_file_handle file;
    memset(&file, 0, sizeof file);
    file.type = VORL_HANDLE_FP;
    file.filename = path;
    file.handle.fp = stream;
    entry_lost = 0;
    vorl_parse_ini_file(&file, 1, VORL_INI_SCANNER_NORMAL, ini_entry_callback, nullptr);
    if (entry_lost) {
        report_unreadable(path, strerror(ENOMEM));
        return -1;
    }
    return 0;
}

// Shared opening of the two init operations: the allow-list set once, config_hash anew.
int build_tables()
{
    if (!reload_hash_built) {
        if (_vorl_hash_init(&reload_hash, 0, nullptr, nullptr, 1) == -1)
            return -1;
        for (const char* name : reload_allowed_directives) {
            vorl_hash_add_empty_element(&reload_hash, name,
                                        static_cast<unsigned int>(strlen(name)));
        }
        reload_hash_built = 1;
    }
    if (config_hash_built) {
        config_hash_built = 0;
        vorl_hash_destroy(&config_hash);
    }
    if (_vorl_hash_init(&config_hash, 0, nullptr, free_config_value, 1) == -1)
        return -1;
    config_hash_built = 1;
    return 0;
}

bool is_ini_file_name(const char* name)
{
    const char* dot = strrchr(name, '.');
    return dot && strcmp(dot, ".ini") == 0;
}

// The two reports of composing a path under vorl.conf_dir.
struct ComposeFailures {
    const char* missingConfDir; // directive, its value, "vorl.conf_dir"
    const char* tooLong;        // "vorl.conf_dir", its value, directive, its value
};

constexpr ComposeFailures scandirFailures = {
    "%s was specified (%s), but %s was not: can't locate the scandir",
    "scandir path too long (%s: %s, %s: %s)",
};
constexpr ComposeFailures iniFileFailures = {
    "%s was specified (%s), but %s was not: can't locate the ini file",
    "ini file path too long (%s: %s, %s: %s)",
};

// Joins directory, "/" and name into path (of maxPath bytes); false when they do not fit.
bool join_path(const char* directory, const char* name, char* path)
{
    const size_t directoryLength = strlen(directory);
    const size_t nameLength = strlen(name);
    if (directoryLength + nameLength + 2 > maxPath)
        return false;
    memcpy(path, directory, directoryLength);
    path[directoryLength] = '/';
    memcpy(path + directoryLength + 1, name, nameLength + 1);
    return true;
}

// Composes vorl.conf_dir, "/" and the php.ini directive's value into path and ini_opened_path.
bool compose_under_conf_dir(const char* directive, const char* name,
                            const ComposeFailures& failures, char* path)
{
    char* conf_dir;
    if (cfg_get_string("vorl.conf_dir", &conf_dir) != 0) {
        vorl_error(E_ERROR, failures.missingConfDir, directive, name, "vorl.conf_dir");
        return false;
    }
    if (!join_path(conf_dir, name, path)) {
        vorl_error(E_ERROR, failures.tooLong, "vorl.conf_dir", conf_dir, directive, name);
        return false;
    }
    memcpy(ini_opened_path, path, strlen(path) + 1);
    return true;
}

int apply_entry_callback(void* stored, int, va_list, vorl_hash_key* key)
{
    void* found;
    if (vorl_hash_find(executor_globals.ini_directives, key->key, key->key_length, &found) != 0)
        return VORL_HASH_APPLY_KEEP;
    auto* directive = static_cast<vorl_ini_entry*>(found);
    auto* value = static_cast<vorl_value*>(stored);
    const auto length = static_cast<unsigned int>(value->value.str.len);
    value->value.str.val[length] = '\0';
    // A copy of all length bytes: a value may hold NUL bytes (as PHP's do), and the directive's
    // value and length must agree.
    char* duplicate = vorl_strndup(value->value.str.val, length);
    if (!duplicate)
        return VORL_HASH_APPLY_KEEP;
    if (directive->on_modify &&
        directive->on_modify(directive, duplicate, length, directive->mh_arg1, directive->mh_arg2,
                             directive->mh_arg3, -1) == -1) {
        free(duplicate);
        return VORL_HASH_APPLY_KEEP;
    }
    directive->value = duplicate;
    directive->value_length = length;
    return VORL_HASH_APPLY_KEEP;
}

} // namespace

extern "C" {

int vorl_config_hash_init(void)
{
    if (build_tables() == -1)
        return -1;
    return vorl_config_parse_ini_files();
}

int vorl_config_hash_init_scandir(const char* directory)
{
    if (build_tables() == -1)
        return -1;
    DIR* scan = opendir(directory);
    if (!scan) {
        vorl_error(E_WARNING, "Failed to open the scandir [%s]: %s", directory, strerror(errno));
        return -1;
    }
    char path[maxPath];
    while (const dirent* entry = readdir(scan)) {
        if (!is_ini_file_name(entry->d_name))
            continue;
        if (!join_path(directory, entry->d_name, path)) {
            vorl_error(E_WARNING, "Will not parse [%s]: the path is too long", entry->d_name);
            continue;
        }
        read_ini_file(path);
    }
    if (closedir(scan) != 0)
        vorl_error(E_WARNING, "Failed to close the scandir [%s]: %s", directory, strerror(errno));
    return 0;
}

int vorl_config_parse_ini_files(void)
{
    if (!config_hash_built)
        return -1;
    char path[maxPath];
    char* name;
    if (cfg_get_string("vorl.ini_scandir", &name) == 0) {
        if (!compose_under_conf_dir("vorl.ini_scandir", name, scandirFailures, path))
            return -1;
        return vorl_config_hash_init_scandir(path);
    }
    if (cfg_get_string("vorl.ini_file", &name) == 0) {
        if (!compose_under_conf_dir("vorl.ini_file", name, iniFileFailures, path))
            return -1;
        return read_ini_file(path);
    }
    return 0;
}

vorl_hash_table* vorl_config_hash_get(void)
{
    if (config_hash_built)
        return &config_hash;
    if (vorl_config_hash_init() == -1)
        return nullptr;
    return &config_hash;
}

int vorl_config_get_entry(const char* name, uint32_t name_length, vorl_value* value)
{
    vorl_hash_table* table = vorl_config_hash_get();
    void* stored;
    if (table && vorl_hash_find(table, name, name_length, &stored) == 0) {
        *value = *static_cast<vorl_value*>(stored);
        return 0;
    }
    return vorl_get_configuration_directive(name, name_length, value);
}

int vorl_cfg_get_string(const char* name, char** value)
{
    vorl_hash_table* table = vorl_config_hash_get();
    void* stored;
    if (!table ||
        vorl_hash_find(table, name, static_cast<unsigned int>(strlen(name) + 1), &stored) != 0) {
        *value = nullptr;
        return -1;
    }
    *value = static_cast<vorl_value*>(stored)->value.str.val;
    return 0;
}

int vorl_config_register_entries(void)
{
    vorl_hash_table* table = vorl_config_hash_get();
    if (!table)
        return -1;
    vorl_hash_apply_with_arguments(table, apply_entry_callback, 0);
    return 0;
}

int vorl_config_reload(void)
{
    reloading = 1;
    const int result = config_hash_built ? vorl_config_parse_ini_files() : vorl_config_hash_init();
    if (result != 0)
        return -1;
    return vorl_config_register_entries();
}

int vorl_config_reload_directive(const char* name)
{
    if (!reload_hash_built)
        return 0;
    return vorl_hash_exists(&reload_hash, name, static_cast<unsigned int>(strlen(name)));
}

int vorl_config_hash_shutdown(void)
{
    if (config_hash_built) {
        config_hash_built = 0;
        vorl_hash_destroy(&config_hash);
    }
    if (reload_hash_built) {
        reload_hash_built = 0;
        vorl_hash_destroy(&reload_hash);
    }
    return 0;
}

const char* vorl_get_ini_opened_path(void)
{
    return ini_opened_path;
}

} // extern "C"
