#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/ServiceType.hpp"

namespace Kiv::System::Ve
{

// The root of every object that the service factory makes. Service interfaces
// and the common implementation base both derive virtually from it, so each
// service object holds exactly one IServiceObject: the factory keys its table
// by the address of that subobject.
class IServiceObject
{
public:
    virtual ~IServiceObject() = default;

    virtual const Kiv::BasicString<char>& GetObjectName() const = 0;
    virtual ServiceType GetServiceType() const = 0;
};

} // namespace Kiv::System::Ve
