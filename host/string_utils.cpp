// Small string utilities.
#include "host/string_utils.h"

#include "engine/memory.h"

#include <cstring>

extern "C" {

char* get_file_basename(char* path, size_t path_length, const char* suffix, size_t suffix_length)
{
    size_t end = path_length;
    // The suffix goes only when the path is strictly longer: "x.php" with ".php" gives "x", while
    // ".php" alone is kept whole.
    if (suffix && path_length > suffix_length &&
        memcmp(path + path_length - suffix_length, suffix, suffix_length) == 0)
        end -= suffix_length;
    // Trailing slashes are dropped, but end never falls below 1, so "/a/b/" gives "b" and "/"
    // gives "".
    while (end > 1 && path[end - 1] == '/')
        --end;
    size_t start = end;
    while (start > 0 && path[start - 1] != '/')
        --start;

    // path[end] may be the byte at path_length, so the path must be writable up to and including
    // that byte.
    const char saved = path[end];
    path[end] = '\0';
    char* basename = _estrdup(path + start);
    path[end] = saved;
    return basename;
}

size_t strlcpy(char* destination, const char* source, size_t size)
{
    const size_t length = strlen(source);
    if (size == 0)
        return length;
    // With size 4 and "hello", "hel" is copied and 5 is returned; a result of size or more shows
    // the copy was cut.
    const size_t copied = length < size - 1 ? length : size - 1;
    memcpy(destination, source, copied);
    destination[copied] = '\0';
    return length;
}

} // extern "C"
