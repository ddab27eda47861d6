// Sinks on stdio streams that have no descriptor (fmemopen, open_memstream): their lines arrive
// in the stream's memory at every endl, after what was written to the stream before.
#include "VDebug/debug.h"
#include "tests/common/LogText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

TEST(MemorySink, LinesReachStreamsWithoutADescriptor)
{
    char* grown = nullptr;
    size_t grownSize = 0;
    char fixed[1024] = {};
    struct Case {
        const char* kind;
        FILE* stream;
        std::function<std::string()> text; // what the memory holds after the last flush
    };
    const Case cases[] = {
        {"open_memstream", open_memstream(&grown, &grownSize),
         [&] { return std::string(grown, grownSize); }},
        {"fmemopen", fmemopen(fixed, sizeof fixed, "w"), [&] { return std::string(fixed); }},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.stream, nullptr) << c.kind;
        ASSERT_EQ(fileno(c.stream), -1) << c.kind;
        // Registered as registerStream registers a file: in the next fresh slot.
        const VDebug::StreamId id = VDebug::_nextSink++;
        VDebug::_sinkList[id] = VDebug::createSink(c.stream, VDebug::DBG3, "Memory");
        fputs("before ", c.stream);

        VDebug(id, VDebug::DBG1) << "first" << 42 << endl << "second" << endl;
        EXPECT_EQ(maskTimestamps(c.text()), "before [Memory <TS> DBG1] first 42 \nsecond \n")
            << c.kind;
        VDebug::unregisterStream(id);
    }
    free(grown);
}
