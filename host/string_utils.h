// Small string utilities of the helper library.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The last component of the path, without the suffix when the path ends in it (and is longer),
// as a copy in the engine's request memory (release it with _efree). The path is cut with NULs
// while working and restored before the function returns.
char* get_file_basename(char* path, size_t path_length, const char* suffix, size_t suffix_length);

// Copies at most size - 1 bytes and a NUL (nothing when size is 0); returns strlen(source).
size_t strlcpy(char* destination, const char* source, size_t size);

#ifdef __cplusplus
}
#endif
