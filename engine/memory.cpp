// Allocation services. Request memory comes from the process heap; the engine stand-in runs one
// request at a time and leaves releasing to the caller.
#include "engine/memory.h"

#include <cstdlib>
#include <cstring>

extern "C" {

char* _estrdup(const char* text)
{
    return strdup(text);
}

void _efree(void* pointer)
{
    free(pointer);
}

char* vorl_strndup(const char* text, unsigned int length)
{
    char* copy = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (!copy)
        return nullptr;
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

} // extern "C"
