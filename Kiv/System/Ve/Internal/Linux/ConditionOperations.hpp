#pragma once

#include <pthread.h>

#include <ctime>

namespace Kiv::System::Ve::Internal::Linux
{

// The calls on a POSIX condition variable that the process-private condition
// variable service and the process-shared one have in common. Failures throw
// VeException with the C library's error text.
class ConditionOperations
{
public:
    ConditionOperations() = delete;

    // Initialises attributes for time-outs on the monotonic clock (setting the
    // wall clock must not shorten or stretch a wait) and the given sharing.
    // Throws sharingFailure when the sharing cannot be set; on any failure the
    // attributes are released again.
    static void InitMonotonicAttributes(pthread_condattr_t& attributes, int processSharing,
                                        const char* sharingFailure);

    static void Wait(pthread_cond_t& condition, pthread_mutex_t& mutex);
    // True when woken, false when the monotonic deadline passed first.
    static bool WaitUntil(pthread_cond_t& condition, pthread_mutex_t& mutex, const timespec& absoluteTime);
    static void NotifyOne(pthread_cond_t& condition);
    static void NotifyAll(pthread_cond_t& condition);
    static void Destroy(pthread_cond_t& condition);
};

} // namespace Kiv::System::Ve::Internal::Linux
