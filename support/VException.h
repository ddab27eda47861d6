// VException: the support library's one exception type. It carries a text message and, when the
// thrower gives one, a source position that what() puts in front of the message once.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class VException : public std::exception
{
public:
    explicit VException(const QString& message);
    explicit VException(const char* message);
    VException(const QString& message, const char* sourceFile, quint32 sourceLine);
    ~VException() noexcept override;

    // The message as 8-bit Latin-1 text, valid while the exception lives.
    const char* what() const noexcept override;

private:
    mutable QString message;
    mutable QByteArray whatBuffer;
    const char* sourceFile;
    quint32 sourceLine;
};
