/*
 * Checks what VException::what() returns. It gives the message alone, or with the source file and
 * line put once in front as "file:line message"; an absent file leaves ":line". A second call
 * gives the same text, an empty message gives empty text, and a byte above 127 passes through as
 * given. VException is also caught as std::exception.
 */
#include "support/VException.h"

#include <gtest/gtest.h>

TEST(VException, WhatIsTheMessageAloneWithoutSourcePosition)
{
    const VException fromQString(QStringLiteral("registry full"));
    const VException fromLatin1("caf\xe9");
    EXPECT_STREQ(fromQString.what(), "registry full");
    EXPECT_STREQ(fromQString.what(), "registry full");
    EXPECT_STREQ(fromLatin1.what(), "caf\xe9");
}

TEST(VException, SourcePositionIsPutInFrontOnce)
{
    const VException withFile(QStringLiteral("boom"), "debug", 7);
    EXPECT_STREQ(withFile.what(), "debug:7 boom");
    EXPECT_STREQ(withFile.what(), "debug:7 boom");

    const VException withoutFile(QStringLiteral("boom"), nullptr, 42);
    EXPECT_STREQ(withoutFile.what(), ":42 boom");
}

TEST(VException, EmptyMessageGivesEmptyTextOnEveryCall)
{
    const VException empty(QString{});
    EXPECT_STREQ(empty.what(), "");
    EXPECT_STREQ(empty.what(), "");
}

TEST(VException, IsCaughtAsStandardException)
{
    try {
        throw VException("thrown");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "thrown");
        return;
    }
    FAIL() << "not caught";
}
