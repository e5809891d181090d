#pragma once

#if defined(__SANITIZE_THREAD__)
#define KIV_CLOCK_LOCK_ANNOTATIONS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KIV_CLOCK_LOCK_ANNOTATIONS 1
#endif
#endif
#if defined(KIV_CLOCK_LOCK_ANNOTATIONS)
#include <sanitizer/tsan_interface.h>
#endif

namespace Kiv::System::Ve::Internal::Linux
{

// ThreadSanitizer does not intercept the clock-selecting timed locks
// (pthread_mutex_clocklock, pthread_rwlock_clock*lock) in every runtime:
// without these annotations it would take the later unlock for one of an
// unlocked lock and miss the ordering the lock gives. Outside ThreadSanitizer
// builds the calls are empty and inline, so the lock paths pay nothing.
class ClockLockAnnotations
{
public:
    ClockLockAnnotations() = delete;

    // Right before the timed lock; shared for a read lock of a rw-lock.
    static void BeforeTimedLock([[maybe_unused]] void* lock, [[maybe_unused]] bool shared) noexcept
    {
#if defined(KIV_CLOCK_LOCK_ANNOTATIONS)
        __tsan_mutex_pre_lock(lock, Flags(shared));
#endif
    }

    // Right after it, with whether the lock was taken.
    static void AfterTimedLock([[maybe_unused]] void* lock, [[maybe_unused]] bool shared,
                               [[maybe_unused]] bool acquired) noexcept
    {
#if defined(KIV_CLOCK_LOCK_ANNOTATIONS)
        __tsan_mutex_post_lock(lock, Flags(shared) | (acquired ? 0U : __tsan_mutex_try_lock_failed), 0);
#endif
    }

private:
#if defined(KIV_CLOCK_LOCK_ANNOTATIONS)
    // A timed lock may fail like a try-lock does.
    static unsigned Flags(bool shared) noexcept
    {
        return __tsan_mutex_try_lock | (shared ? __tsan_mutex_read_lock : 0U);
    }
#endif
};

} // namespace Kiv::System::Ve::Internal::Linux
