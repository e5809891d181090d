#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Ve::Internal
{

ServiceObjectBase::ServiceObjectBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered)
    : name(name)
    , serviceType(serviceType)
    , isRegistered(isRegistered)
{
    if (this->isRegistered)
    {
        ServiceFactory::GetInstance().RegisterServiceObject(static_cast<IServiceObject*>(this));
    }
}

ServiceObjectBase::~ServiceObjectBase()
{
    if (!this->isRegistered)
    {
        return;
    }
    try
    {
        ServiceFactory::GetInstance().ReleaseServiceObject(static_cast<IServiceObject*>(this));
    }
    catch (...)
    {
        // The factory is already gone (callers must destroy their service
        // objects first). There is no table left to update, and a destructor
        // must not throw.
    }
}

const Kiv::BasicString<char>& ServiceObjectBase::GetObjectName() const
{
    return this->name;
}

ServiceType ServiceObjectBase::GetServiceType() const
{
    return this->serviceType;
}

} // namespace Kiv::System::Ve::Internal
