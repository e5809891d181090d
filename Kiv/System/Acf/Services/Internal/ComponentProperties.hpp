#pragma once

#include "Kiv/System/Acf/ComponentCategory.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"

#include <cstdint>

namespace Kiv::System::Acf::Services::Internal
{

// What the process manager reports of a component it has just created. On
// the wire a struct of four tagged fields: Uint32 start order, Uint8
// category, Bool system flag, Bool controller flag.
class ComponentProperties : public Rsc::Services::IRscSerializable
{
public:
    ComponentProperties() = default;
    ComponentProperties(const ComponentProperties&) = default;
    ComponentProperties& operator=(const ComponentProperties&) = default;
    ~ComponentProperties() override = default;

    static constexpr std::uint32_t GetFieldCount() noexcept { return 4; }

    void Serialize(Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Rsc::Services::RscReader& reader) override;

    std::uint32_t StartOrder = 0;
    ComponentCategory Category = ComponentCategory::None;
    bool IsSystemComponent = false;
    bool IsControllerComponent = false;
};

} // namespace Kiv::System::Acf::Services::Internal
