#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Meta
{

class IChangeNavigator;

// One variable as the meta type system names it: name, code, type identifier,
// the address of its value (of the pointer that leads to it for a pointer or
// reference until ResolveIndirection), the address of its counterpart in a
// download change, and whether it belongs to the background domain. The
// addresses are borrowed. Addresses read from the wire are a peer's numbers:
// nothing here dereferences them.
class DataTag : public Kiv::System::Rsc::Services::IRscSerializable
{
public:
    static constexpr std::uint32_t NameCapacity = 256;

    DataTag() = default;
    DataTag(const String& name, const void* dataAddress, DataType dataType, const TypeIdentifier& typeIdentifier,
        bool isBackground);

    const String& GetName() const noexcept { return name; }
    DataType GetDataType() const noexcept { return dataType; }
    const TypeIdentifier& GetTypeIdentifier() const noexcept { return typeIdentifier; }
    const void* GetDataAddress() const noexcept { return dataAddress; }
    const void* GetChangeAddress() const noexcept { return changeAddress; }
    bool IsBackground() const noexcept { return isBackground; }
    // True for a tag read from the wire: its addresses are numbers only.
    bool HasReceivedAddresses() const noexcept { return addressesReceived; }

    void SetName(const String& value) { name = value; }
    void SetDataType(DataType value) noexcept { dataType = value; }
    void SetDataAddress(const void* value) noexcept { dataAddress = value; }
    void SetBackground(bool value) noexcept { isBackground = value; }

    // Follows a pointer or reference once (each address that is not null) and
    // then clears the Pointer and Reference flags; a null data address keeps them.
    void ResolveIndirection();
    void SetChangeCounterpart(const DataTag& other) noexcept { changeAddress = other.dataAddress; }
    void GetChangeInfo(const std::uint8_t*& data, const std::uint8_t*& change, bool& background) const noexcept;
    void SwapDomain() noexcept;
    void Change(IChangeNavigator* navigator);

    static constexpr std::uint32_t GetFieldCount() noexcept { return 6; }
    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override;

private:
    String name;
    DataType dataType = DataType::None;
    TypeIdentifier typeIdentifier;
    const void* dataAddress = nullptr;
    const void* changeAddress = nullptr;
    bool isBackground = false;
    bool addressesReceived = false;
};

} // namespace Kiv::Plc::Commons::Meta
