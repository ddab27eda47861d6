// The engine's allocation services: copies in request memory and plain process-heap copies.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// A copy in the engine's request memory, released with _efree.
char* _estrdup(const char* text);
void _efree(void* pointer);

// A NUL-terminated copy of the first length bytes of text, released with free().
char* vorl_strndup(const char* text, unsigned int length);

#ifdef __cplusplus
}
#endif
