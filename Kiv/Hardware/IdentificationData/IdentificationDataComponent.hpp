#pragma once

#include "Kiv/Hardware/Commons/HardwareComponentBase.hpp"
#include "Kiv/Hardware/IdentificationData/IdentificationDataLibrary.hpp"
#include "Kiv/Hardware/IdentificationData/Internal/IdentificationDataComponentManager.hpp"

#include <memory>

namespace Kiv::System::Um::Services::Internal
{
class IDefaultPasswordService;
}

namespace Kiv::Hardware::IdentificationData
{

// The identification data area: the source of the board's hardware version
// (start order 2000, before the hardware components that ask for it), of the
// device's identity and of its default administrator password, which it hands
// to user management at SetupSettings. Run it in the process of user
// management: SubscribeServices needs its default-password service.
class IdentificationDataComponent
    : public Commons::HardwareComponentBase<IdentificationDataComponent, IdentificationDataLibrary,
          Internal::IdentificationDataComponentManager>
{
public:
    static constexpr std::uint32_t startOrder = 2000;

    IdentificationDataComponent(System::Acf::IApplication& application, const String& name);
    ~IdentificationDataComponent() override;

    // The service manager's InvalidOperationException "Could not retrieve
    // service '{0}' from service provider '{1}'." without user management.
    void SubscribeServices() override;

    // "{0}, {1} ({2}), HW {3}, serial={4}" at Info, for an enabled module.
    void LogDeviceIdentification() const;
    // Hands an enabled trusted-data module's password to user management. An
    // empty password (an unprovisioned device) is reported and not handed
    // over: user management keeps its own default.
    void SetDefaultAdminPassword() const;

protected:
    void LogSetupSettings(const Internal::IdentificationDataComponentManager&) override;

private:
    std::shared_ptr<System::Um::Services::Internal::IDefaultPasswordService> defaultPasswordService;
};

} // namespace Kiv::Hardware::IdentificationData
