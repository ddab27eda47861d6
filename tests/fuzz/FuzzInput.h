// Reads a fuzz input as a sequence of fields: single bytes, fixed-size numbers, length-prefixed
// byte strings and the rest. Every read past the end yields zeros or empty values.
#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool empty() const { return offset >= size; }
    uint8_t byte() { return empty() ? 0 : data[offset++]; }

    template <typename T> T number()
    {
        T value = 0;
        const size_t n = std::min(sizeof(T), size - offset);
        memcpy(&value, data + offset, n);
        offset += n;
        return value;
    }

    // A length byte, then up to that many bytes.
    QByteArray bytes()
    {
        const size_t n = std::min<size_t>(byte(), size - offset);
        QByteArray result(reinterpret_cast<const char*>(data + offset), static_cast<int>(n));
        offset += n;
        return result;
    }

    // Like bytes(), cut at the first NUL: a C string.
    std::string text() { return bytes().constData(); }

    // Everything not read yet.
    std::string rest()
    {
        std::string result(reinterpret_cast<const char*>(data + offset), size - offset);
        offset = size;
        return result;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
};
