#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Meta
{

// A named value attached to a type.
class CustomAttribute : public Kiv::System::Rsc::Services::IRscSerializable
{
public:
    using Value = Kiv::System::Rsc::Services::RscVariant<256>;

    CustomAttribute() = default;
    CustomAttribute(const String& name, const Value& value) : name(name), value(value) {}

    const String& GetName() const noexcept { return name; }
    const Value& GetValue() const noexcept { return value; }

    static constexpr std::uint32_t GetFieldCount() noexcept { return 2; }
    // The name in a 256-byte buffer, then the value in its object form.
    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override;

private:
    String name;
    Value value;
};

} // namespace Kiv::Plc::Commons::Meta
