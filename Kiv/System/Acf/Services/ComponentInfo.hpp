#pragma once

#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"

#include <cstdint>

namespace Kiv::System::Acf::Services
{

// One entry of the component list of the system manager's public service:
// name, type and library of a component, its start order and two flags.
class ComponentInfo : public Rsc::Services::IRscSerializable
{
public:
    static constexpr std::uint32_t GetFieldCount() noexcept { return 6; }

    ComponentInfo() = default;
    ~ComponentInfo() override = default;
    ComponentInfo(const ComponentInfo&) = default;
    ComponentInfo& operator=(const ComponentInfo&) = default;

    // The three strings (capacity 512), the start order (Uint32), then the
    // required and the enabled flag (Bool each).
    void Serialize(Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Rsc::Services::RscReader& reader) override;

    Rsc::Services::RscString<512> componentName;
    Rsc::Services::RscString<512> componentType;
    Rsc::Services::RscString<512> libraryName;
    std::uint32_t startOrder = 0;
    // Configured so, or a system or service component.
    bool isRequired = false;
    bool isEnabled = true;
};

} // namespace Kiv::System::Acf::Services
