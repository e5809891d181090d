#include "Kiv/Plc/Commons/Meta/DynamicPortsBuilder.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::Plc::Commons::Meta
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::InvalidOperationException;

DynamicPortsBuilder::DynamicPortsBuilder(const String& firstName, const String& typeName, const String& instanceName,
    std::uint32_t size, std::uint32_t alignment, std::uint32_t firstPortOffset, std::uint32_t maxNumberOfPorts,
    std::uint8_t** addressTable)
    : TypeSystem::TypeDefinition(DataType::Program, typeName, size, alignment, {}), firstName(firstName),
      typeName(typeName), instanceName(instanceName), firstPortOffset(firstPortOffset),
      maxNumberOfPorts(maxNumberOfPorts), addressTable(addressTable)
{
}

void DynamicPortsBuilder::CheckNumberOfPorts() const
{
    if (GetNumberOfPorts() >= maxNumberOfPorts)
    {
        throw InvalidOperationException("Too many dynamic ports in program instance '{0}' of type '{1}'. Max ports "
                                        "allowed: {2}",
            instanceName, typeName, maxNumberOfPorts);
    }
}

void DynamicPortsBuilder::CheckName(const String& portName) const
{
    if (portName.empty())
    {
        throw ArgumentException::Create("name", portName,
            String::Format("Invalid port name in program instance '{0}' of type '{1}'", instanceName, typeName)
                .c_str());
    }
    if (GetField(portName) != nullptr)
    {
        throw ArgumentException::Create("name", portName,
            String::Format(
                "Duplicate dynamic port name in program instance '{0}' of type '{1}'", instanceName, typeName)
                .c_str());
    }
}

void DynamicPortsBuilder::CheckDataType(
    const String& portName, const String& portTypeName, DataTypeEnum dataType) const
{
    if (HasFlag(dataType, DataType::Pointer))
    {
        throw InvalidOperationException(
            "Port '{0}' in program instance '{1}' of type '{2}' must not be a pointer! (data type={3}, type={4})",
            portName, instanceName, typeName, dataType.GetValue(), portTypeName);
    }
}

void DynamicPortsBuilder::AddPort(const String& portName, DataTypeEnum dataType, const String& portTypeName,
    std::uint32_t size, std::uint32_t alignment, const ArrayDimensions& dimensions, StandardAttribute attributes,
    std::uint8_t* dataAddress)
{
    const std::uint32_t n = GetNumberOfPorts();
    CheckNumberOfPorts();
    CheckName(portName);
    CheckDataType(portName, portTypeName, dataType);
    TypeSystem::FieldDefinition field(portName.c_str(), firstPortOffset + PortStride * n, dataType | DataType::Pointer,
        portTypeName, size, alignment, dimensions, attributes);
    addressTable[n] = dataAddress;
    AddField(std::move(field));
}

} // namespace Kiv::Plc::Commons::Meta
