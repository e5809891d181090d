#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <iostream>

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/LinuxServiceFactory.hpp"
#include "Kiv/System/Ve/Internal/Linux/MutexService.hpp"
#include "Kiv/System/Ve/Internal/SocketServiceBase.hpp"

namespace Kiv::System::Ve::Internal
{

namespace
{

// Holds the table mutex for one scope; the mutex service reports failures as
// exceptions, so a plain guard object keeps unlocking on every path.
class TableLock
{
public:
    explicit TableLock(IMutexService& mutex)
        : mutex(mutex)
    {
        this->mutex.Lock();
    }
    ~TableLock()
    {
        try
        {
            this->mutex.Unlock();
        }
        catch (...)
        {
            // Unlocking a mutex that this scope locked cannot fail.
        }
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    IMutexService& mutex;
};

// The name from the ServiceType table, or the decimal value for a type that
// has no name. Taken from the table itself rather than through the stream
// operator, which would mark the report's stream as failed.
Kiv::String GetServiceTypeText(ServiceType type)
{
    return Kiv::GetEnumDictionaryOf<ServiceType>().GetText(type);
}

} // namespace

void ServiceFactory::CreateServiceFactory()
{
    AppDomainSingleton<ServiceFactory>::CreateInstance<Linux::LinuxServiceFactory>();
}

void ServiceFactory::DisposeServiceFactory()
{
    // Without an application domain this fails like every other operation of
    // the factory; without a factory it does nothing.
    Kiv::Singleton<Kiv::AppDomain>::GetInstance();
    AppDomainSingleton<ServiceFactory>::DisposeInstance();
}

ServiceFactory::ServiceFactory()
    : version("2024.0.8 LTS", 24, 0, 8, 183, Kiv::String())
    , mutex(std::make_unique<Linux::MutexService>(true, Linux::MutexService::Shared::ProcessPrivate, false))
{
    SocketServiceBase::Startup();
}

ServiceFactory::~ServiceFactory()
{
    try
    {
        this->PrintAllNotDestroyedServiceObjects();
    }
    catch (...)
    {
        // The report is informational; a failing standard output must not end
        // the process during tear-down.
    }
    this->mutex.reset();
}

void ServiceFactory::RegisterServiceObject(IServiceObject* serviceObject)
{
    if (this->mutex == nullptr)
    {
        throw Exceptions::VeException("{0}: Mutex not initialized yet.", "RegisterServiceObject");
    }
    if (serviceObject == nullptr)
    {
        return;
    }
    TableLock lock(*this->mutex);
    // The counter follows the table: an address that is already entered is
    // not counted twice, so releasing it once brings both back in step.
    if (this->registeredServiceObjects.emplace(serviceObject, ServiceObjectDebugData{}).second)
    {
        this->statistics.IncrementNumOfObjects();
    }
}

void ServiceFactory::ReleaseServiceObject(IServiceObject* serviceObject)
{
    if (this->mutex == nullptr)
    {
        throw Exceptions::VeException("{0}: Mutex not initialized yet.", "ReleaseServiceObject");
    }
    if (serviceObject == nullptr)
    {
        return;
    }
    TableLock lock(*this->mutex);
    // Releasing an address that is not in the table must not decrement: the
    // counter would drop below the live objects, or wrap around at zero.
    if (this->registeredServiceObjects.erase(serviceObject) != 0)
    {
        this->statistics.DecrementNumOfObjects();
    }
}

void ServiceFactory::PrintAllNotDestroyedServiceObjects()
{
    ServiceObjects objects;
    if (this->mutex != nullptr)
    {
        TableLock lock(*this->mutex);
        objects = this->registeredServiceObjects;
    }
    else
    {
        objects = this->registeredServiceObjects;
    }
    if (objects.empty())
    {
        return;
    }

    // The report must leave the stream's number base and flags as it found
    // them.
    std::ostream& out = std::cout;
    const std::ios_base::fmtflags flags = out.flags();
    try
    {
        out << "WARN: " << std::dec << objects.size() << " service objects were not destroyed:" << std::endl;
        for (const auto& entry : objects)
        {
            out << "WARN: service object " << static_cast<const void*>(entry.first) << " of type '"
                << GetServiceTypeText(entry.first->GetServiceType()) << "' was not destroyed." << std::endl;
        }
    }
    catch (...)
    {
        out.flags(flags);
        throw;
    }
    out.flags(flags);
}

Kiv::BasicVersion ServiceFactory::GetVersion() const
{
    return this->version;
}

const ServiceManagerStatistics& ServiceFactory::GetStatistics() const
{
    return this->statistics;
}

const ServiceFactory::ServiceObjects& ServiceFactory::GetRegisteredServiceObjects() const
{
    return this->registeredServiceObjects;
}

} // namespace Kiv::System::Ve::Internal
