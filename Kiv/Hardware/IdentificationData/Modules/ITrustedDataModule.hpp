#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"

namespace Kiv::Hardware::IdentificationData::Modules
{

// The device's default administrator password, fixed once the module is set
// up. It is a secret: callers never log it.
class ITrustedDataModule : public Commons::Modules::IHardwareModule
{
public:
    virtual String GetDefaultPassword() const = 0;
};

} // namespace Kiv::Hardware::IdentificationData::Modules
