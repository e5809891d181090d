#pragma once

#include "Kiv/BasicString.hpp"

#include <cstring>

namespace Kiv::System::Ve::Internal::Linux
{

// The C library's text for an error number, as the layer's exception messages
// quote it. Thread-safe, unlike strerror.
inline Kiv::String ErrorText(int errorNumber)
{
    char buffer[256];
    return Kiv::String(strerror_r(errorNumber, buffer, sizeof buffer));
}

} // namespace Kiv::System::Ve::Internal::Linux
