#pragma once

#include <cstdint>

namespace Kiv::System::Commons::Configuration
{

// The node kinds of a TIC document; TicReader holds their element names.
enum class TicNodeType : std::uint32_t
{
    None = 0,
    Attribute = 1,
    Element = 2,
    AttributeList = 3,
    ElementList = 4,
    AttributeValue = 5,
    Arc = 6
};

} // namespace Kiv::System::Commons::Configuration
