#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/DataTypeEnum.hpp"
#include "Kiv/Plc/Commons/Meta/ArrayDimensions.hpp"
#include "Kiv/Plc/Commons/Meta/StandardAttribute.hpp"
#include "Kiv/Plc/Commons/Meta/TypeSystem/TypeDefinition.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Meta
{

// The type of a program instance whose ports are added at run time: a Program
// type definition whose field n is a pointer at first port offset + n pointer
// sizes, and entry n of the instance's address table receives the port's data
// address. A failed AddPort changes nothing. Belongs to one thread.
class DynamicPortsBuilder : public TypeSystem::TypeDefinition
{
public:
    static constexpr std::uint32_t PortStride = sizeof(void*);

    DynamicPortsBuilder(const String& firstName, const String& typeName, const String& instanceName,
        std::uint32_t size, std::uint32_t alignment, std::uint32_t firstPortOffset, std::uint32_t maxNumberOfPorts,
        std::uint8_t** addressTable);

    std::uint32_t GetMaximumNumberOfPorts() const noexcept { return maxNumberOfPorts; }
    std::uint32_t GetNumberOfPorts() const noexcept { return static_cast<std::uint32_t>(GetFields().size()); }
    const TypeSystem::TypeDefinition& GetTypeDefinition() const noexcept { return *this; }

    void CheckName(const String& portName) const;
    void CheckNumberOfPorts() const;
    void CheckDataType(const String& portName, const String& portTypeName, DataTypeEnum dataType) const;

    void AddPort(const String& portName, DataTypeEnum dataType, const String& portTypeName, std::uint32_t size,
        std::uint32_t alignment, const ArrayDimensions& dimensions, StandardAttribute attributes,
        std::uint8_t* dataAddress);

private:
    String firstName;
    String typeName;
    String instanceName;
    std::uint32_t firstPortOffset;
    std::uint32_t maxNumberOfPorts;
    std::uint8_t** addressTable;
};

} // namespace Kiv::Plc::Commons::Meta
