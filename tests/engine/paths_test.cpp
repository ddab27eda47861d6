// expand_filepath and the engine's allocation services.
#include "engine/memory.h"
#include "engine/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

TEST(ExpandFilepath, AbsoluteFormByText)
{
    char cwd[VORL_MAXPATHLEN];
    // The working directory is the prefix expected for the relative cases.
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    const std::string here = cwd;
    struct Case {
        std::string path, expected;
    };
    // Repeated slashes and "." are dropped, as is a trailing slash; ".." at the root stays there,
    // so "/a/../../b" gives "/b".
    const Case cases[] = {
        {"/a/b", "/a/b"}, {"/a//b/./c/", "/a/b/c"}, {"/a/../../b", "/b"},
        {"/", "/"},       {"rel", here + "/rel"},   {"./x/../y", here + "/y"},
    };
    for (const Case& c : cases) {
        char buffer[VORL_MAXPATHLEN];
        // On success the caller's buffer itself is returned.
        EXPECT_EQ(buffer, expand_filepath(c.path.c_str(), buffer)) << c.path;
        EXPECT_EQ(c.expected, buffer) << c.path;
    }
}

TEST(ExpandFilepath, FailsForEmptyAndOverlongPaths)
{
    char buffer[VORL_MAXPATHLEN];
    EXPECT_EQ(nullptr, expand_filepath("", buffer));
    // One slash and VORL_MAXPATHLEN letters is too long; one slash and VORL_MAXPATHLEN - 2
    // letters, with its terminator, fits.
    EXPECT_EQ(nullptr, expand_filepath(("/" + std::string(VORL_MAXPATHLEN, 'x')).c_str(), buffer));
    EXPECT_NE(nullptr,
              expand_filepath(("/" + std::string(VORL_MAXPATHLEN - 2, 'x')).c_str(), buffer));
}

TEST(Memory, Copies)
{
    // At most 3 bytes are copied and terminated; this copy is released with free, the _estrdup one
    // with _efree.
    char* copy = vorl_strndup("abcdef", 3);
    EXPECT_STREQ("abc", copy);
    free(copy);
    char* request = _estrdup("text");
    EXPECT_STREQ("text", request);
    _efree(request);
}

} // namespace
