// A script writing 10 MB to its standard output, end to end through vorl-host: the log holds
// all of it byte for byte.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace
{

const int lines = 163840; // of 64 bytes each: 10 MiB

// What the script writes: numbered lines, so that a lost or doubled piece shows.
std::string tenMebibytes()
{
    std::string text;
    text.reserve(lines * 64);
    char number[16];
    for (int i = 0; i < lines; ++i) {
        snprintf(number, sizeof number, "%07d ", i);
        text += number + std::string(55, static_cast<char>('a' + i % 26)) + "\n";
    }
    return text;
}

// Whether the file is larger than the size given and ends in a line that the log closed: the
// blank after its last item, then the newline. No line of the script's output ends so.
bool endsInClosedLine(const std::string& path, size_t size)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char tail[3] = {};
    const bool closed = fseeko(file, -2, SEEK_END) == 0 && size_t(ftello(file)) + 2 > size &&
                        fread(tail, 1, 2, file) == 2 && std::string(tail) == " \n";
    fclose(file);
    return closed;
}

TEST(LargeOutput, TenMebibytesReachTheLogByteForByte)
{
    Installation installation;
    installation.writeScripts({{"large.php",
                                "<?php for ($i = 0; $i < " + std::to_string(lines) +
                                    "; $i++) printf(\"%07d %s\\n\", $i, "
                                    "str_repeat(chr(97 + $i % 26), 55));\n",
                                1}});
    const std::string expected = tenMebibytes();
    ASSERT_EQ(10u * 1024 * 1024, expected.size());
    const std::string logFile = installation.file("logs/vorl_tarvish.log");

    HostProcess host(installation.path(), Installation::hostArguments());
    EXPECT_TRUE(waitUntil([&] { return endsInClosedLine(logFile, expected.size()); }, 60))
        << host.errors();
    host.signal(SIGTERM);
    ASSERT_EQ(exitedWith(0), host.waitForExit());

    const std::string log = readFile(logFile);
    const std::string lead = "install/gui/lighttpd/sbin/php result: ";
    const size_t at = log.find(lead);
    ASSERT_NE(std::string::npos, at);
    const size_t lineStart = log.rfind('\n', at) + 1;
    EXPECT_EQ("[Vorl Tarvish <TS> DBG1] ", maskTimestamps(log.substr(lineStart, at - lineStart)));
    const size_t outputStart = at + lead.size();
    ASSERT_GE(log.size(), outputStart + expected.size() + 2);
    EXPECT_TRUE(log.compare(outputStart, expected.size(), expected) == 0)
        << "the output in the log differs from what the script wrote";
    EXPECT_EQ(" \n", log.substr(outputStart + expected.size(), 2));
}

} // namespace
