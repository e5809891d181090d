#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicVersion.hpp"
#include "Kiv/System/Ve/IServiceFactory.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"
#include "Kiv/System/Ve/Internal/ServiceManagerStatistics.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectDebugData.hpp"

namespace Kiv::System::Ve::Internal
{

namespace Linux
{
class MutexService;
}

// The process's factory of service objects. It lives in the application
// domain and keeps a table of every registered service object that is alive;
// it never deletes them, it only observes them.
//
// Locking: the table and the object counter are guarded by `mutex` (recursive,
// priority inheritance). GetRegisteredServiceObjects reads without it and is
// meant for quiescent moments (reports, tests).
class ServiceFactory : public IServiceFactory, public Kiv::AppDomainSingleton<ServiceFactory>
{
public:
    using ServiceObjects = std::map<IServiceObject*, ServiceObjectDebugData>;

    // Creates the process's LinuxServiceFactory and enters it in the
    // application domain. Throws Kiv::Exception when there is no application
    // domain or a factory exists already.
    static void CreateServiceFactory();
    // Destroys the factory (reporting the service objects still alive) and
    // removes its entry; without a factory it does nothing.
    static void DisposeServiceFactory();

    ~ServiceFactory() override;

    ServiceFactory(const ServiceFactory&) = delete;
    ServiceFactory& operator=(const ServiceFactory&) = delete;

    void RegisterServiceObject(IServiceObject* serviceObject);
    void ReleaseServiceObject(IServiceObject* serviceObject);
    // Writes one warning line per registered object to standard output.
    void PrintAllNotDestroyedServiceObjects();

    Kiv::BasicVersion GetVersion() const;
    const ServiceManagerStatistics& GetStatistics() const;
    const ServiceObjects& GetRegisteredServiceObjects() const;

protected:
    // Builds the table mutex; derived factories make the service objects.
    ServiceFactory();

private:
    ServiceObjects registeredServiceObjects;
    Kiv::BasicVersion version;
    ServiceManagerStatistics statistics;
    std::unique_ptr<Linux::MutexService> mutex;
};

} // namespace Kiv::System::Ve::Internal
