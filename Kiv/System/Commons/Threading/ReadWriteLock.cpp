#include "Kiv/System/Commons/Threading/ReadWriteLock.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Threading
{

ReadWriteLock::ReadWriteLock()
    : service(Kiv::AppDomainSingleton<Ve::Internal::ServiceFactory>::GetInstance().CreateRWLock())
{
    if (this->service == nullptr)
    {
        throw InvalidOperationException("{0}: Can not instanciate RWLockService.", "ReadWriteLock");
    }
}

ReadWriteLock::~ReadWriteLock()
{
    delete this->service;
}

void ReadWriteLock::ThrowNotInitialized()
{
    throw Kiv::Exception("ReadWrite lock not initialized.");
}

} // namespace Kiv::System::Commons::Threading
