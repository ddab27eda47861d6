// A sink of the stream registry: the open stream of a log stream and what it owns.
#include "VDebug/debug.h"

#include "support/VMutex.h"
#include "support/VSemaphore.h"

namespace
{

// A placeholder holds no stream; no statement level reaches below SYSTEM, so a statement that
// ends up on one stays quiet instead of writing to a stream that is gone.
const VDebug::debug_level_t placeholderLevel =
    static_cast<VDebug::debug_level_t>(VDebug::SYSTEM - 1);

} // namespace

VDebug::VDebugSink::VDebugSink(FILE* stream, debug_level_t level, QByteArray name)
    : level(level), fileStream(stream), streamName(name), rotatable(false), rotationSize(0),
      rotationSemaphore(nullptr), isFree(false), rotationMutex(new VMutex())
{
}

VDebug::VDebugSink::VDebugSink()
    : level(placeholderLevel), fileStream(nullptr), rotatable(false), rotationSize(0),
      rotationSemaphore(nullptr), isFree(true), rotationMutex(nullptr)
{
}

VDebug::VDebugSink::~VDebugSink()
{
    closeSink();
}

void VDebug::VDebugSink::closeSink()
{
    if (fileStream) {
        fclose(fileStream);
        fileStream = nullptr;
    }
    if (rotationSemaphore) {
        delete rotationSemaphore;
        rotationSemaphore = nullptr;
    }
    if (rotationMutex) {
        delete rotationMutex;
        rotationMutex = nullptr;
    }
}

qint64 VDebug::VDebugSink::getLogSize() const
{
    return logFile.size();
}
