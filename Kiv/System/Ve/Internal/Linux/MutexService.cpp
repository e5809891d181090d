#include "Kiv/System/Ve/Internal/Linux/MutexService.hpp"

#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/PiMutexOperations.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

MutexService::MutexService(bool recursive, Shared shared, bool isRegistered)
    : MutexServiceBase("MutexService", ServiceType::Mutex, isRegistered)
{
    this->Init(recursive, shared);
}

MutexService::~MutexService()
{
    try
    {
        this->Destroy();
    }
    catch (...)
    {
        // Destroying a mutex that is still held is a caller error that a
        // destructor cannot report.
    }
}

void MutexService::Init(bool recursive, Shared shared)
{
    PiMutexOperations::Init(this->mutex, this->attributes, recursive,
                            shared == Shared::ProcessShared ? PTHREAD_PROCESS_SHARED : PTHREAD_PROCESS_PRIVATE);
    this->isInitialized = true;
}

void MutexService::Destroy()
{
    if (!this->isInitialized)
    {
        return;
    }
    this->isInitialized = false;

    int attributeResult = pthread_mutexattr_destroy(&this->attributes);
    int mutexResult = pthread_mutex_destroy(&this->mutex);
    if (attributeResult != 0)
    {
        throw Exceptions::VeException("{0}: Could not destroy mutex attribute: {1}", "Destroy",
                                      ErrorText(attributeResult));
    }
    if (mutexResult != 0)
    {
        throw Exceptions::VeException("{0}: Mutex could not be destroyed: {1}", "Destroy", ErrorText(mutexResult));
    }
}

bool MutexService::IsRecursive()
{
    return PiMutexOperations::IsRecursive(this->attributes);
}

void MutexService::Lock()
{
    PiMutexOperations::Lock(this->mutex, this->GetObjectName().c_str());
}

std::int32_t MutexService::TimedLock(std::uint32_t timeoutMs)
{
    return PiMutexOperations::TimedLock(this->mutex, timeoutMs, this->GetObjectName().c_str());
}

bool MutexService::TryLock()
{
    return PiMutexOperations::TryLock(this->mutex, this->GetObjectName().c_str());
}

void MutexService::Unlock()
{
    PiMutexOperations::Unlock(this->mutex);
}

pthread_mutex_t* MutexService::GetNativeHandle()
{
    return &this->mutex;
}

} // namespace Kiv::System::Ve::Internal::Linux
