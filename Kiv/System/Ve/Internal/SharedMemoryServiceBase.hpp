#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/ISharedMemoryService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

// Name, size and address of a mapped segment.
class SharedMemoryServiceBase : public ISharedMemoryService, public ServiceObjectBase
{
public:
    SharedMemoryServiceBase(const Kiv::BasicString<char>& objectName, ServiceType serviceType, bool isRegistered,
                            const Kiv::BasicString<char>& name, std::uint32_t size);
    ~SharedMemoryServiceBase() override = default;

    // Throws Kiv::Exception "GetAddress: Shared Memory <name>: nullptr" while
    // nothing is mapped.
    void* GetAddress() override;
    const Kiv::BasicString<char>& GetSharedMemoryName() override;
    std::uint32_t GetSize() override;

protected:
    void SetAddress(void* mappedAddress);

private:
    // The POSIX name, passed to the system unchanged.
    Kiv::BasicString<char> name;
    std::uint32_t size;
    void* address = nullptr;
};

} // namespace Kiv::System::Ve::Internal
