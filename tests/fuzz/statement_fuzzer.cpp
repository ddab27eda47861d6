// A log statement fed arbitrary items. The input is a level byte and then a sequence of
// opcodes, each naming an item kind, followed by that item's bytes.
#include "VDebug/debug.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// Reads past the end yield zeros or empty byte arrays.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool empty() const { return offset >= size; }
    uint8_t byte() { return empty() ? 0 : data[offset++]; }

    template <typename T> T number()
    {
        T value = 0;
        // On a short tail only the bytes left are copied, and the rest of value stays zero.
        const size_t n = std::min(sizeof(T), size - offset);
        memcpy(&value, data + offset, n);
        offset += n;
        return value;
    }

    QByteArray bytes()
    {
        const size_t n = std::min<size_t>(byte(), size - offset);
        QByteArray result(reinterpret_cast<const char*>(data + offset), static_cast<int>(n));
        offset += n;
        return result;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
};

VDebug::StreamId fuzzStream()
{
    // Registered once per process at DBG3, so that every item is formatted.
    static const VDebug::StreamId id = [] {
        const VDebug::StreamId stream = VDebug::registerStream("fuzz", "/dev/null");
        VDebug::setDebugLevel(stream, VDebug::DBG3);
        return stream;
    }();
    return id;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    // Byte values 0 to 7 give levels -1 to 6; for example, 0 gives -1 and 7 gives 6, and 8 wraps
    // back to -1.
    const int level = input.byte() % 8 - 1;
    VDebug statement(fuzzStream(), static_cast<VDebug::debug_level_t>(level));
    while (!input.empty()) {
        // Only the low three bits choose among the eight item kinds, so every byte names one.
        switch (input.byte() % 8) {
        case 0: {
            // Passed as a C string, the text ends at its first NUL.
            const std::string text = input.bytes().toStdString();
            statement << text.c_str();
            break;
        }
        case 1:
            statement << QString::fromUtf8(input.bytes());
            break;
        case 2:
            statement << input.bytes();
            break;
        case 3:
            statement << input.number<int>();
            break;
        case 4:
            statement << input.number<unsigned int>();
            break;
        case 5:
            statement << input.number<quint64>();
            break;
        case 6:
            // A line end inside the statement, followed by more items.
            statement << endl;
            break;
        case 7:
            // Only bit 0 of the next byte switches hex mode on or off.
            statement.setHexMode(input.byte() & 1);
            break;
        }
    }
    // Ends the statement even when the input held no items or a line end came last.
    statement << endl;
    return 0;
}
