#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"
#include "Kiv/System/Ve/ServiceType.hpp"

namespace Kiv::System::Ve::Internal
{

// The part that every service class shares: its short name, its kind and its
// entry in the factory's table of live objects.
//
// A registered object enters the table before the derived class sets itself up,
// so a derived constructor that throws unwinds through this destructor, which
// removes the entry again.
class ServiceObjectBase : public virtual IServiceObject
{
public:
    // Throws when isRegistered is set and no service factory exists.
    ServiceObjectBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered = true);
    ~ServiceObjectBase() override;

    ServiceObjectBase(const ServiceObjectBase&) = delete;
    ServiceObjectBase& operator=(const ServiceObjectBase&) = delete;

    const Kiv::BasicString<char>& GetObjectName() const override;
    ServiceType GetServiceType() const override;

private:
    Kiv::BasicString<char> name;
    ServiceType serviceType;
    bool isRegistered;
};

} // namespace Kiv::System::Ve::Internal
