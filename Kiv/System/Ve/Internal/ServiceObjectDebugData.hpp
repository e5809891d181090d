#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Ve::Internal
{

// What the factory keeps per registered service object.
struct ServiceObjectDebugData
{
    Kiv::BasicString<char> text;
};

} // namespace Kiv::System::Ve::Internal
