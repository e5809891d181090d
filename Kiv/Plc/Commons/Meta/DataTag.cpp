#include "Kiv/Plc/Commons/Meta/DataTag.hpp"

#include "Kiv/Plc/Commons/DataTypeEnum.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaWire.hpp"
#include "Kiv/Plc/Commons/Meta/IChangeNavigator.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"

#include <utility>

namespace Kiv::Plc::Commons::Meta
{

using namespace Kiv::System::Rsc::Services;

DataTag::DataTag(const String& name, const void* dataAddress, DataType dataType,
    const TypeIdentifier& typeIdentifier, bool isBackground)
    : name(name), dataType(dataType), typeIdentifier(typeIdentifier), dataAddress(dataAddress),
      isBackground(isBackground)
{
}

void DataTag::ResolveIndirection()
{
    if (!HasFlag(dataType, DataType::Pointer | DataType::Reference) || addressesReceived)
    {
        return;
    }
    if (dataAddress != nullptr)
    {
        dataAddress = *static_cast<const void* const*>(dataAddress);
        DataTypeEnum code(dataType);
        code.ResetIndirection();
        dataType = code;
    }
    if (changeAddress != nullptr)
    {
        changeAddress = *static_cast<const void* const*>(changeAddress);
    }
}

void DataTag::GetChangeInfo(const std::uint8_t*& data, const std::uint8_t*& change, bool& background) const noexcept
{
    data = static_cast<const std::uint8_t*>(dataAddress);
    change = static_cast<const std::uint8_t*>(changeAddress);
    background = isBackground;
}

void DataTag::SwapDomain() noexcept
{
    std::swap(dataAddress, changeAddress);
}

void DataTag::Change(IChangeNavigator* navigator)
{
    if (changeAddress == nullptr || navigator == nullptr)
    {
        return;
    }
    bool changed = false;
    if (HasFlag(dataType, DataType::Reference))
    {
        changed = navigator->ChangeReference(*this);
    }
    else if (HasFlag(dataType, DataType::Pointer))
    {
        changed = navigator->ChangePointer(*this);
    }
    if (changed)
    {
        SwapDomain();
    }
}

void DataTag::Serialize(RscWriter& writer) const
{
    Internal::Meta::WriteName(writer, name, NameCapacity);
    writer.Write(static_cast<std::uint32_t>(dataType));
    writer.Write(typeIdentifier);
    Internal::Meta::WriteAddressToken(writer, dataAddress);
    Internal::Meta::WriteAddressToken(writer, changeAddress);
    writer.Write(isBackground);
}

void DataTag::Deserialize(RscReader& reader)
{
    addressesReceived = true;
    name = Internal::Meta::ReadName(reader, NameCapacity);
    std::uint32_t code = 0;
    reader.Read(code);
    dataType = static_cast<DataType>(code);
    reader.Read(typeIdentifier);
    dataAddress = Internal::Meta::ReadAddressToken(reader);
    changeAddress = Internal::Meta::ReadAddressToken(reader);
    reader.Read(isBackground);
}

} // namespace Kiv::Plc::Commons::Meta
