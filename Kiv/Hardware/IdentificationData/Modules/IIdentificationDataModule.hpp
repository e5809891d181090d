#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"

namespace Kiv::Hardware::IdentificationData::Modules
{

// The device's identity, read-only. The texts are fixed once the module is
// set up, so any thread may read them afterwards; an empty text is valid.
class IIdentificationDataModule : public Commons::Modules::IHardwareModule
{
public:
    virtual String GetVendorName() const = 0;
    virtual String GetArticleName() const = 0;
    virtual String GetArticleNumber() const = 0;
    virtual String GetSerialNumber() const = 0;
    virtual String GetHardwareVersion() const = 0;
    virtual String GetCloudUuid() const = 0;
    virtual String GetUniqueHardwareId() const = 0;
};

} // namespace Kiv::Hardware::IdentificationData::Modules
