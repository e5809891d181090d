// Test-only module library of the identification data area for the device
// "TestBoard": an identification-data and a trusted-data module that take
// their values and their "enabled" flag from their module settings, so the
// tests can give the component any identity and password.
#include "Kiv/Hardware/Commons/Modules/HardwareModuleBase.hpp"
#include "Kiv/Hardware/Commons/Modules/HardwareModuleLibraryBase.hpp"
#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/IIdentificationDataModule.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/ITrustedDataModule.hpp"

namespace Kiv::Hardware::IdentificationData::Tests
{
namespace
{

using Commons::Modules::HardwareModuleProvider;
using Commons::Settings::ModuleSettings;

String Value(const ModuleSettings& settings, const char* key)
{
    return settings.HasSetting(key) ? settings.GetSetting(key) : String();
}

class FakeIdentificationDataModule
    : public Commons::Modules::HardwareModuleBase<Modules::IIdentificationDataModule, FakeIdentificationDataModule>
{
public:
    void SetupSettings(const ModuleSettings& settings, const HardwareModuleProvider&) override
    {
        this->settings = settings;
    }
    void Dispose() override {}
    bool IsEnabled() const override { return Value(this->settings, "enabled") != "false"; }
    String GetVendorName() const override { return Value(this->settings, "vendor"); }
    String GetArticleName() const override { return Value(this->settings, "articleName"); }
    String GetArticleNumber() const override { return Value(this->settings, "articleNumber"); }
    String GetSerialNumber() const override { return Value(this->settings, "serial"); }
    String GetHardwareVersion() const override { return Value(this->settings, "hardwareVersion"); }
    String GetCloudUuid() const override { return Value(this->settings, "cloudUuid"); }
    String GetUniqueHardwareId() const override { return Value(this->settings, "uniqueId"); }

private:
    ModuleSettings settings{moduleName, String()};
};

class FakeTrustedDataModule
    : public Commons::Modules::HardwareModuleBase<Modules::ITrustedDataModule, FakeTrustedDataModule>
{
public:
    void SetupSettings(const ModuleSettings& settings, const HardwareModuleProvider&) override
    {
        this->settings = settings;
    }
    void Dispose() override {}
    bool IsEnabled() const override { return Value(this->settings, "enabled") != "false"; }
    String GetDefaultPassword() const override { return Value(this->settings, "password"); }

private:
    ModuleSettings settings{moduleName, String()};
};

class FakeLibrary : public Commons::Modules::HardwareModuleLibraryBase
{
public:
    explicit FakeLibrary(Kiv::AppDomain& appDomain) : HardwareModuleLibraryBase(appDomain)
    {
        this->AddModuleFactories<FakeIdentificationDataModule, FakeTrustedDataModule>();
    }
};

} // namespace
} // namespace Kiv::Hardware::IdentificationData::Tests

extern "C" Kiv::Hardware::Commons::Modules::HardwareModuleLibraryBase* CreateHardwareModuleLibrary(
    Kiv::AppDomain& appDomain)
{
    static Kiv::Hardware::IdentificationData::Tests::FakeLibrary library(appDomain);
    return &library;
}
