/*
 * One function-local recursive mutex, locked for exactly the lifetime of each IRCodecLock.
 */
#include "codec/IRCodecLock.h"

#include <mutex>

namespace
{
    std::recursive_mutex& codecMutex()
    {
        static std::recursive_mutex mutex;
        return mutex;
    }
}

IRCodecLock::IRCodecLock()    { codecMutex().lock(); }
IRCodecLock::~IRCodecLock()   { codecMutex().unlock(); }
