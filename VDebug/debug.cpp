// The stream registry and the static data of the logging source: the inactive statement, the
// two built-in sinks on standard output and standard error, and the registration operations.
#include "VDebug/debug.h"

#include "support/VException.h"
#include "support/VMutex.h"

#include <exception>

// Built first: statements on a quiet stream are copies of it.
const VDebug VDebug::_inactive{VDebug::InactiveTag{}};

VDebug::VDebugSink* VDebug::_sinkList[VDebug::MAX_STREAMS] = {
    VDebug::createSink(stdout, VDebug::WARNING, QByteArray()),
    VDebug::createSink(stderr, VDebug::WARNING, QByteArray()),
};
int VDebug::_nextSink = 2;
const VDebug::StreamId VDebug::STDOUT{0};
const VDebug::StreamId VDebug::STDERR{1};

namespace
{

// The registry lock belongs to registerStream alone. It is made on first use; a failed
// construction is retried by the next call.
VMutex& registryLock()
{
    static VMutex lock;
    return lock;
}

// The highest freed slot below _nextSink, or -1.
int highestFreeSlot()
{
    for (int slot = VDebug::_nextSink - 1; slot >= 2; --slot) {
        const VDebug::VDebugSink* sink = VDebug::_sinkList[slot];
        if (sink && sink->isFree)
            return slot;
    }
    return -1;
}

VDebug::StreamId registerLocked(const QByteArray& name, const char* path)
{
    int slot = highestFreeSlot();
    if (slot < 0) {
        if (VDebug::_nextSink == VDebug::MAX_STREAMS)
            throw VException(QString::fromLatin1("Maximum number of VDebug streams (%1) exceeded")
                                 .arg(int(VDebug::MAX_STREAMS)));
        slot = VDebug::_nextSink++;
    }
    VDebug::VDebugSink* sink = VDebug::createSink(path, VDebug::ERROR, name);
    if (!sink)
        return VDebug::STDERR;
    delete VDebug::_sinkList[slot];
    VDebug::_sinkList[slot] = sink;
    return slot;
}

} // namespace

VDebug::VDebugSink* VDebug::createSink(FILE* stream, debug_level_t level, QByteArray name)
{
    return new VDebugSink(stream, level, name);
}

VDebug::VDebugSink* VDebug::createSink(const char* path, debug_level_t level, QByteArray name)
{
    if (!path)
        return nullptr;
    // Close-on-exec: no program that this process or its children start inherits the log file.
    FILE* stream = fopen(path, "a+be");
    if (!stream)
        return nullptr;
    VDebugSink* sink;
    try {
        sink = createSink(stream, level, name);
    } catch (...) {
        fclose(stream);
        throw;
    }
    sink->logFilePath = QByteArray(path);
    return sink;
}

VDebug::StreamId VDebug::registerStream(const QByteArray& name, const char* path)
{
    try {
        VMutex& lock = registryLock();
        lock.lock();
        try {
            const StreamId id = registerLocked(name, path);
            lock.unlock();
            return id;
        } catch (...) {
            lock.unlock();
            throw;
        }
    } catch (const VException&) {
        throw;
    } catch (...) {
        std::terminate();
    }
}

void VDebug::unregisterStream(StreamId id)
{
    if (id <= 1 || !_sinkList[id])
        return;
    try {
        _sinkList[id]->closeSink();
        delete _sinkList[id];
        _sinkList[id] = new VDebugSink();
    } catch (...) {
        std::terminate();
    }
}

void VDebug::setDebugLevel(StreamId id, int level)
{
    if (level < ERROR || level > DBG3)
        level = ERROR;
    VDebugSink* sink = _sinkList[id] ? _sinkList[id] : _sinkList[1];
    sink->level = static_cast<debug_level_t>(level);
}
