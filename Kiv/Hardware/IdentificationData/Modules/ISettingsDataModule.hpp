#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Commons/Modules/AccessErrorCode.hpp"
#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"

namespace Kiv::Hardware::IdentificationData::Modules
{

// The device's operator-settable location and function texts. The setters
// and getters may be called from several remote-call threads at once.
class ISettingsDataModule : public Commons::Modules::IHardwareModule
{
public:
    virtual Commons::Modules::AccessErrorCode SetLocation(const String& location) = 0;
    virtual String GetLocaton() const = 0;
    virtual Commons::Modules::AccessErrorCode SetFunction(const String& function) = 0;
    virtual String GetFunction() const = 0;
};

} // namespace Kiv::Hardware::IdentificationData::Modules
