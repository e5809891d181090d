#include "Kiv/System/Ve/Internal/Linux/IpcMutexService.hpp"

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"
#include "Kiv/System/Ve/Internal/Linux/PiMutexOperations.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

void IpcMutexService::Init(bool recursive)
{
    PiMutexOperations::Init(mutex, attributes, recursive, PTHREAD_PROCESS_SHARED);
}

void IpcMutexService::Lock()
{
    PiMutexOperations::Lock(mutex, "IpcMutexService");
}

bool IpcMutexService::TryLock()
{
    return PiMutexOperations::TryLock(mutex, "IpcMutexService");
}

std::int32_t IpcMutexService::TimedLock(std::uint32_t timeoutMs)
{
    return PiMutexOperations::TimedLock(mutex, timeoutMs, "IpcMutexService");
}

void IpcMutexService::Unlock()
{
    PiMutexOperations::Unlock(mutex);
}

bool IpcMutexService::IsRecursive() const
{
    return PiMutexOperations::IsRecursive(attributes);
}

void IpcMutexService::Destroy()
{
    int result = pthread_mutexattr_destroy(&attributes);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not destroy mutex attribute: {1}", "Destroy", ErrorText(result));
    }
    result = pthread_mutex_destroy(&mutex);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Mutex could not be destroyed: {1}", "Destroy", ErrorText(result));
    }
}

pthread_mutex_t* IpcMutexService::GetNativeHandle()
{
    return &mutex;
}

} // namespace Kiv::System::Ve::Internal::Linux
