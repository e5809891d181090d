# The system manager's service for the system's own components and tools:
# shut down, power down and restart the system, push an environment variable
# into every process, and the queries about processes and components. It
# changes the whole system and carries no authorisation of its own, so it is
# served only to the system's own processes. Published by the main process.
service Kiv::System::Acf::Services::Internal::ISystemManagerService
provider "Kiv"
factory

method void Shutdown()
method void PowerDown()
method void Restart()
method bool SetEnvironmentVariable(in RscString<128> name, in RscVariant<512> value)
method std::vector<RscString<128>> GetApplicationNames()
method bool ResolveDeprecatedVariableName(in RscString<128> name, out RscString<128> resolvedName)
method std::vector<RscString<512>> GetComponentsOfType(in RscString<512> componentType)
method RscString<128> GetProcessNameOfComponent(in RscString<512> componentName)
