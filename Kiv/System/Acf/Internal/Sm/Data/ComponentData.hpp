#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <limits>

namespace Kiv::System::Acf::Internal::Sm::Data
{

// One configured component of one process, as the components controller
// drives it. Written by the main thread only.
class ComponentData
{
public:
    virtual ~ComponentData() = default;

    String name;
    String type;
    // Empty: the process creates the component from its static libraries.
    String library;
    String settingsPath;
    // Also set once the created component reports itself a system component.
    bool isRequired = false;
    bool isEnabled = true;
    // All bits set when the configuration gives none.
    std::uint32_t startOrder = std::numeric_limits<std::uint32_t>::max();
    bool startOrderConfigured = false;
    // Known once created: only controller components are started and stopped.
    bool isController = false;
    bool created = false;
};

} // namespace Kiv::System::Acf::Internal::Sm::Data
