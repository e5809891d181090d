#pragma once

#include <pthread.h>

#include <cerrno>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
{

// The lock inside a buffer's shared part: a plain POSIX mutex, shared between
// processes, with priority inheritance (real-time task threads take it) and
// robust: when a process dies holding it, the next locker takes it over and
// goes on with the data as the dead holder left it (the buffers' data is
// rewritten each cycle; a dead process never blocks the others). Standard
// layout: the record is read by every process that maps the segment.
struct ProcessSharedMutex
{
    pthread_mutex_t mutex;

    // Sets up the mutex in place; returns the C library's error, 0 on success.
    int Init() noexcept
    {
        pthread_mutexattr_t attributes;
        int result = pthread_mutexattr_init(&attributes);
        if (result != 0)
        {
            return result;
        }
        if ((result = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED)) == 0 &&
            (result = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_NORMAL)) == 0 &&
            (result = pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT)) == 0 &&
            (result = pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST)) == 0)
        {
            result = pthread_mutex_init(&this->mutex, &attributes);
        }
        pthread_mutexattr_destroy(&attributes);
        return result;
    }

    void Lock() noexcept
    {
        if (pthread_mutex_lock(&this->mutex) == EOWNERDEAD)
        {
            pthread_mutex_consistent(&this->mutex);
        }
    }

    void Unlock() noexcept { pthread_mutex_unlock(&this->mutex); }
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
