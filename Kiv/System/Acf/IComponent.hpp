#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/BasicVersion.hpp"
#include "Kiv/System/Acf/ComponentCategory.hpp"

#include <cstdint>

namespace Kiv::System::Acf
{

class IApplication;
class ILibrary;

// Every component. Its properties do not change after construction. The
// process manager drives it through the phases (Initialize to PowerDown), one
// at a time; a phase reports a failure by throwing.
class IComponent
{
public:
    virtual ~IComponent() = default;

    virtual IApplication& GetApplication() const = 0;
    virtual ILibrary& GetLibrary() const = 0;
    // The instance name, under which the component is configured and registered.
    virtual String GetFullName() const = 0;
    // Always the version of the component's library.
    virtual BasicVersion GetVersion() const = 0;
    virtual ComponentCategory GetCategory() const = 0;
    virtual std::uint32_t GetStartOrder() const = 0;
    // At most one component of this class may exist in a process.
    virtual bool IsSingleton() const = 0;
    // The category is System or Service.
    virtual bool IsSystemComponent() const = 0;

    virtual void Initialize() = 0;
    virtual void SubscribeServices() = 0;
    virtual void LoadSettings(const String& settingsPath) = 0;
    virtual void SetupSettings() = 0;
    virtual void PublishServices() = 0;
    virtual void LoadConfig() = 0;
    virtual void SetupConfig() = 0;
    virtual void ResetConfig() = 0;
    virtual void Dispose() = 0;
    virtual void PowerDown() = 0;
};

} // namespace Kiv::System::Acf
