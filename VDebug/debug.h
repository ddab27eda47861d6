// VDebug: levelled log streams.
//
// A log stream is a numbered slot of a process-wide registry of 50 sinks (slot 0 on standard
// output, slot 1 on standard error, slots 2..49 on log files). A VDebug value is one log
// statement: it is built for a stream id and a level, takes items with operator<<, and writes
// the whole line with one formatted write and a flush at endl:
//
//     VDebug(TR_LOG, VDebug::DBG1) << "PID: " << getpid() << endl;
//
// Whether a statement writes is settled when it is built, inline at the log site: a statement
// whose level is above its sink's level is a copy of VDebug::_inactive and does nothing at all.
//
// The inline members are marked [[gnu::used]]: call sites still inline them, and the compiler
// also emits an out-of-line copy of each, which the library exports under the member's own name
// like every other member.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>

class VMutex;
class VSemaphore;

class VDebug
{
public:
    enum debug_level_t {
        SYSTEM = -1,
        ERROR = 0,
        WARNING = 1,
        NOTICE = 2,
        DBG1 = 3,
        DBG2 = 4,
        DBG3 = 5,
        THE_LAST_DEBUG_LEVEL_SHOULD_NOT_BE_USED = 6
    };

    // A stream id: the slot number in _sinkList (0..49).
    class StreamId
    {
    public:
        [[gnu::used]] constexpr StreamId(int id = 1) : id(id) {}
        [[gnu::used]] constexpr operator int() const { return id; }

    private:
        int id;
    };

    // The sink behind a stream: an open stdio stream with a level, a display name and the
    // fields of an optional size-based rotation.
    class VDebugSink
    {
    public:
        VDebugSink(FILE* stream, debug_level_t level, QByteArray name);
        // A placeholder left in a freed slot.
        VDebugSink();
        ~VDebugSink();

        void closeSink();
        [[gnu::used]] FILE* getFStream() const { return fileStream; }
        qint64 getLogSize() const;

        // Runs after every written line; returns at once while rotation is off.
        [[gnu::used]] void reportFlushed()
        {
            if (!rotatable || rotationSize == 0)
                return;
            checkRotation();
        }
        // Arms rotation at the given size in megabytes (0 switches it off). Throws the
        // VException of a refused semaphore name.
        void setRotationSize(int megabytes);
        // Copies the log file to a time-stamped name beside it, then empties it in place.
        bool rotateLogFile();

        debug_level_t level;
        FILE* fileStream;
        QByteArray streamName;
        QByteArray logFilePath;
        bool rotatable;
        qint64 rotationSize;
        QFile logFile;
        VSemaphore* rotationSemaphore;
        bool isFree;
        VMutex* rotationMutex;

    private:
        // The size check of an armed sink, under the sink's mutex and the rotation semaphore.
        void checkRotation();
    };

    enum { MAX_STREAMS = 50 };

    // --- The registry ---
    static VDebugSink* _sinkList[MAX_STREAMS];
    static int _nextSink;
    static const StreamId STDOUT;
    static const StreamId STDERR;

    static VDebugSink* createSink(FILE* stream, debug_level_t level, QByteArray name);
    static VDebugSink* createSink(const char* path, debug_level_t level, QByteArray name);
    static StreamId registerStream(const QByteArray& name, const char* path);
    static void unregisterStream(StreamId id);
    static void setDebugLevel(StreamId id, int level);
    // Sets a stream's rotation size in megabytes; a refused semaphore name is printed to stderr.
    static void setRotationSize(StreamId id, int megabytes) noexcept;
    // From the first call on, SIGSEGV and SIGABRT log the signal, the process id and a stack
    // trace on stream id before going on to the disposition that was in place before. Later calls
    // only change the stream.
    static void registerCrashHandler(StreamId id);

    // --- Statements ---
    static const VDebug _inactive;
    static const char* _debugLevelStrings[8];
    static const char* _timestampFormat;
    static const char* const _TIMESTAMP_FORMAT_WITHOUT_MILLISECONDS;
    static const char* const _TIMESTAMP_FORMAT_WITH_MILLISECONDS;
    static bool _printProcessIdAndThreadId;

    // Starts as a copy of _inactive (its empty buffer is shared, so nothing is allocated and no
    // library is called) and is switched on when the sink's level admits the statement.
    [[gnu::used]] VDebug(StreamId id, debug_level_t level) : VDebug(_inactive)
    {
        VDebugSink* target = _sinkList[id];
        if (!target)
            target = _sinkList[1];
        if (target->level >= level) {
            sink = target;
            this->level = level;
            enabled = true;
        }
    }

    [[gnu::used]] VDebug& operator<<(const char* text)
    {
        return enabled ? appendText(text) : *this;
    }
    [[gnu::used]] VDebug& operator<<(const QString& text)
    {
        return enabled ? appendText(text) : *this;
    }
    [[gnu::used]] VDebug& operator<<(const QByteArray& bytes)
    {
        return enabled ? appendBytes(bytes) : *this;
    }
    [[gnu::used]] VDebug& operator<<(int value) { return enabled ? appendSigned(value) : *this; }
    [[gnu::used]] VDebug& operator<<(unsigned int value)
    {
        return enabled ? appendUnsigned(value) : *this;
    }
    [[gnu::used]] VDebug& operator<<(quint64 value)
    {
        return enabled ? appendUnsigned(value) : *this;
    }
    // A manipulator (endl) is applied like an item: a quiet statement skips it without a call.
    [[gnu::used]] VDebug& operator<<(VDebug& (*manipulator)(VDebug&))
    {
        return enabled ? manipulator(*this) : *this;
    }

    // Integer items are written as "0x" and lower-case hexadecimal digits while this is on.
    [[gnu::used]] void setHexMode(bool on) { hexMode = on; }

    // Appends the line header when one is due.
    void printNewLineHeader();
    // Writes the line built so far with one formatted write and a flush.
    void flush();

private:
    struct InactiveTag {
    };
    explicit VDebug(InactiveTag);

    VDebug& appendText(const char* text);
    VDebug& appendText(const QString& text);
    VDebug& appendBytes(const QByteArray& bytes);
    VDebug& appendSigned(int value);
    VDebug& appendUnsigned(quint64 value);
    void appendNumber(quint64 magnitude, bool negative);
    void endItem();

    VDebugSink* sink;
    debug_level_t level;
    bool needHeader;
    bool autoSpace;
    QByteArray lineBuffer;
    bool enabled;
    bool hexMode;
};

// Ends a statement: writes its line.
VDebug& endl(VDebug& statement);

// Writes a stack trace of the calling thread (at most 20 frames, innermost first) on stream id at
// SYSTEM level.
void vPrintTrace(VDebug::StreamId id);
