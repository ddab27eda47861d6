// Path translation against the product's directories.
#include "host/path_translation.h"

#include "host/directive_lookup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace
{

// Indexed by the vorl_path_kind value, so this order must match the enum.
const char* const path_kind_directives[] = {
    "vorl.install_dir", "vorl.pid_dir", "vorl.temp_dir",
    "vorl.conf_dir",    "vorl.log_dir", "vorl.data_dir",
};

// Shared by every vorl_static_translate_path call; each call overwrites what earlier callers were
// given.
char translate_buffer[4096];

// The directory of a path kind; NULL for a kind outside the table or a directive set nowhere.
const char* kind_directory(unsigned int kind)
{
    if (kind >= std::size(path_kind_directives))
        return nullptr;
    return vorl_directive_text(path_kind_directives[kind]);
}

} // namespace

extern "C" {

int vorl_translate_path(char* buffer, int size, const char* name, unsigned int kind)
{
    if (!name)
        name = "";
    // A negative size becomes 0, so snprintf writes nothing but still returns the full length.
    const size_t bound = size > 0 ? static_cast<size_t>(size) : 0;
    // An absolute name ignores the kind entirely, even one outside the table.
    if (name[0] == '/')
        return snprintf(buffer, bound, "%s", name);
    const char* directory = kind_directory(kind);
    // The buffer is not touched here.
    if (!directory)
        return 0;
    return snprintf(buffer, bound, "%s/%s", directory, name);
}

int vorl_alloc_translate_path(char** result, const char* name, unsigned int kind)
{
    if (!name)
        name = "";
    if (name[0] == '/') {
        char* copy = strdup(name);
        if (!copy)
            return 0;
        *result = copy;
        return static_cast<int>(strlen(name));
    }
    const char* directory = kind_directory(kind);
    if (!directory)
        return 0;
    // Two extra bytes hold the "/" and the NUL: "/var/log" (8) and "a.log" (5) need 15, and
    // snprintf returns 14.
    const size_t size = strlen(directory) + strlen(name) + 2;
    char* path = static_cast<char*>(malloc(size));
    if (!path)
        return 0;
    *result = path;
    return snprintf(path, size, "%s/%s", directory, name);
}

char* vorl_static_translate_path(const char* name, unsigned int kind)
{
    // A result of 0 means no directory; a cut path still returns a positive length and is handed
    // out in its cut form.
    if (vorl_translate_path(translate_buffer, sizeof translate_buffer, name, kind) > 0)
        return translate_buffer;
    return nullptr;
}

} // extern "C"
