// The semaphore handle: the name check and the owned VSemaphoreImpl.
#include "support/VSemaphore.h"

#include "support/VException.h"
#include "support/VSemaphoreImpl.h"

#include <QRegExp>
#include <exception>

namespace
{

// Only VException may leave the constructor; anything else (a failed allocation) ends the
// process.
VSemaphoreImpl* createImpl(unsigned int count, const char* name)
{
    try {
        const QString text = QString::fromLatin1(name);
        if (!QRegExp(QStringLiteral("[0-9a-zA-Z_\\.\\-]+")).exactMatch(text))
            throw VException(QStringLiteral("VSemaphore: invalid semaphore name %1").arg(text));
        return new VSemaphoreImpl(count, name, 0660);
    } catch (const VException&) {
        throw;
    } catch (...) {
        std::terminate();
    }
}

} // namespace

VSemaphore::VSemaphore(unsigned int count, const char* name) : impl(createImpl(count, name)) {}

VSemaphore::~VSemaphore()
{
    delete impl;
}
