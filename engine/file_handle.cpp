// The engine's file-open hook and its default value.
#include "engine/file_handle.h"

#include <cstring>

extern "C" {

int vorl_open_file(const char* filename, vorl_file_handle* handle)
{
    FILE* stream = fopen(filename, "r");
    if (!stream)
        return -1;
    memset(handle, 0, sizeof(*handle));
    handle->type = VORL_HANDLE_FP;
    handle->filename = filename;
    handle->handle.fp = stream;
    return 0;
}

vorl_open_func_t vorl_open = vorl_open_file;

} // extern "C"
