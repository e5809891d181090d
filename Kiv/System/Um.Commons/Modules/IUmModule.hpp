#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Um::Commons::Modules
{

// A plug-in of user management; created by its library's factory, started
// once with its configuration path and stopped once before destruction.
class IUmModule
{
public:
    virtual ~IUmModule() = default;

    virtual String GetModuleName() const = 0;
    virtual void Start(const String& configPath) = 0;
    virtual void Stop() = 0;
};

} // namespace Kiv::System::Um::Commons::Modules
