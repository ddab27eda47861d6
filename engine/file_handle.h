// File handles that the engine opens and parses, and the exported file-open hook vorl_open,
// which a host or an extension may replace.
#pragma once

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VORL_HANDLE_FILENAME 0
#define VORL_HANDLE_FD 1
#define VORL_HANDLE_FP 2

typedef struct vorl_file_handle {
    int type;
    const char* filename;
    char* opened_path;
    union {
        int fd;
        FILE* fp;
    } handle;
    unsigned char free_filename;
} vorl_file_handle;

// Opens a file for the engine: fills the handle with a stdio stream (VORL_HANDLE_FP); 0 or -1.
typedef int (*vorl_open_func_t)(const char* filename, vorl_file_handle* handle);
extern vorl_open_func_t vorl_open;

// The engine's own file-open function, vorl_open's value at start.
int vorl_open_file(const char* filename, vorl_file_handle* handle);

#ifdef __cplusplus
}
#endif
