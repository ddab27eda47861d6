// Helpers that reach into the host engine.
#include "host/engine_helpers.h"

#include "engine/paths.h"

#include <cstring>
#include <dlfcn.h>

extern "C" {

int vorl_get_full_name(const char* path, char* buffer)
{
    // A non-null result from expand_filepath means the absolute path is already in the buffer.
    if (expand_filepath(path, buffer))
        return 0;
    // When expansion fails, the raw path is copied instead, at most VORL_MAXPATHLEN - 1 bytes so
    // the NUL always fits.
    const size_t length = strnlen(path, VORL_MAXPATHLEN - 1);
    memcpy(buffer, path, length);
    buffer[length] = '\0';
    return -1;
}

void* vorl_get_symbol_from_parent_process(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

void* vorl_override_vorl_open(void* new_hook, void** previous_hook)
{
    // "vorl_open" is looked up as a variable whose address holds the hook pointer, so it is read
    // and written with memcpy.
    void* variable = vorl_get_symbol_from_parent_process("vorl_open");
    if (!variable)
        return nullptr;
    void* previous;
    memcpy(&previous, variable, sizeof previous);
    *previous_hook = previous;
    // The previous hook is handed out before the slot is overwritten.
    memcpy(variable, &new_hook, sizeof new_hook);
    return previous;
}

} // extern "C"
