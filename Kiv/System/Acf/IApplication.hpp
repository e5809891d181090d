#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Acf
{

// The hosting application as components see it.
class IApplication
{
public:
    virtual ~IApplication() = default;

    // The process name, such as "MainProcess".
    virtual String GetName() const = 0;
};

} // namespace Kiv::System::Acf
