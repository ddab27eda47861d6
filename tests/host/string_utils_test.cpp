// get_file_basename and strlcpy.
#include "host/string_utils.h"

#include "engine/memory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The basename is the last component with trailing slashes dropped. The suffix is removed only
// when something is left before it ("a.ini.ini" gives "a.ini", ".ini" stays ".ini") and, per the
// table, not when the path ended in a slash ("/a/b.ini/" gives "b.ini").
TEST(FileBasename, Table)
{
    struct Case {
        std::string path;
        const char* suffix;
        std::string expected;
    };
    const Case cases[] = {
        {"/usr/lib/php.ini", ".ini", "php"},
        {"/a/b/", nullptr, "b"},
        {"/a/b.ini/", ".ini", "b.ini"},
        {".ini", ".ini", ".ini"},
        {"a/", nullptr, "a"},
        {"file", nullptr, "file"},
        {"file", ".ini", "file"},
        {"/", nullptr, ""},
        {"///", nullptr, ""},
        {"", nullptr, ""},
        {"/x/a.ini.ini", ".ini", "a.ini"},
        {"a.ini//", ".ini", "a.ini"},
    };
    for (const Case& c : cases) {
        // The function is given the buffer of a copy, and the check afterwards shows that copy
        // holds the same text as before the call.
        std::string path = c.path;
        char* basename =
            get_file_basename(path.data(), path.size(), c.suffix, c.suffix ? strlen(c.suffix) : 0);
        EXPECT_EQ(c.expected, basename) << c.path;
        EXPECT_EQ(c.path, path) << "the caller's string is put back";
        // The result comes from the engine's allocator, so it is freed with _efree.
        _efree(basename);
    }
}

// The return value is always the source length. Size 0 writes nothing, size 1 writes only the
// terminator, and "0123456789" into 8 bytes keeps 7 characters and returns 10.
TEST(Strlcpy, BoundedCopies)
{
    char destination[8] = "XXXXXXX";
    EXPECT_EQ(5u, strlcpy(destination, "hello", 0));
    EXPECT_STREQ("XXXXXXX", destination);
    EXPECT_EQ(5u, strlcpy(destination, "hello", 1));
    EXPECT_STREQ("", destination);
    EXPECT_EQ('X', destination[1]);
    EXPECT_EQ(5u, strlcpy(destination, "hello", sizeof destination));
    EXPECT_STREQ("hello", destination);
    EXPECT_EQ(10u, strlcpy(destination, "0123456789", sizeof destination));
    EXPECT_STREQ("0123456", destination);
}

} // namespace
