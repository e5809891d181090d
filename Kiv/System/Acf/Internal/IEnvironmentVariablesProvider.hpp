#pragma once

namespace Kiv::System::Acf::Internal
{

namespace Settings
{
class EnvironmentVariables;
}

// A component that contributes framework environment variables at start-up
// (the system configuration manager's feature switches). The application
// adds what GetEnvironmentVariables gives to the acf settings' variables,
// publishes all of them, then calls OnEnvironmentVariablesPublished.
class IEnvironmentVariablesProvider
{
public:
    virtual ~IEnvironmentVariablesProvider() = default;

    virtual void GetEnvironmentVariables(Settings::EnvironmentVariables& variables) = 0;
    virtual void OnEnvironmentVariablesPublished() = 0;

protected:
    IEnvironmentVariablesProvider() = default;
    IEnvironmentVariablesProvider(const IEnvironmentVariablesProvider&) = default;
    IEnvironmentVariablesProvider& operator=(const IEnvironmentVariablesProvider&) = default;
};

} // namespace Kiv::System::Acf::Internal
