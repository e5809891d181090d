#include "Kiv/System/Ve/Internal/SharedMemoryServiceBase.hpp"

#include "Kiv/Exception.hpp"

namespace Kiv::System::Ve::Internal
{

SharedMemoryServiceBase::SharedMemoryServiceBase(const Kiv::BasicString<char>& objectName, ServiceType serviceType,
                                                 bool isRegistered, const Kiv::BasicString<char>& name,
                                                 std::uint32_t size)
    : ServiceObjectBase(objectName, serviceType, isRegistered)
    , name(name)
    , size(size)
{
}

void* SharedMemoryServiceBase::GetAddress()
{
    if (address == nullptr)
    {
        throw Kiv::Exception("{0}: Shared Memory <{1}>: nullptr", "GetAddress", name);
    }
    return address;
}

const Kiv::BasicString<char>& SharedMemoryServiceBase::GetSharedMemoryName()
{
    return name;
}

std::uint32_t SharedMemoryServiceBase::GetSize()
{
    return size;
}

void SharedMemoryServiceBase::SetAddress(void* mappedAddress)
{
    address = mappedAddress;
}

} // namespace Kiv::System::Ve::Internal
