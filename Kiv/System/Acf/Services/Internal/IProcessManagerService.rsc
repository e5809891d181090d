# The remote face of a process's process manager: the system manager of the
# main process loads the process's libraries, creates, drives and destroys its
# components one phase at a time, pushes environment variables into it and
# ends it. Internal: served only to the system's own processes. The provider is
# empty: the service lives with the process's default provider, where the
# system manager looks it up by the process's name.
service Kiv::System::Acf::Services::Internal::IProcessManagerService
provider ""
factory
include "Kiv/System/Acf/Services/Internal/ComponentProperties.hpp"

method void ShutdownProcess()
method bool LoadLibrary(in RscString<512> libraryName, in RscString<512> libraryPath)
method void UnloadLibrary(in RscString<512> libraryName)
method ComponentProperties CreateComponent(in RscString<512> componentType, in RscString<512> componentName, in RscString<512> libraryName)
method void DestroyComponent(in RscString<512> componentName)
method void InitializeComponent(in RscString<512> componentName)
method void LoadComponentSettings(in RscString<512> componentName, in RscString<512> settingsPath)
method void SetupComponentSettings(in RscString<512> componentName)
method void SubscribeComponentServices(in RscString<512> componentName)
method void LoadComponentConfig(in RscString<512> componentName)
method void SetupComponentConfig(in RscString<512> componentName)
method void PublishComponentServices(in RscString<512> componentName)
method void StartComponent(in RscString<512> componentName)
method void StopComponent(in RscString<512> componentName)
method void ResetComponentConfig(in RscString<512> componentName)
method void DisposeComponent(in RscString<512> componentName)
method void PowerDownComponent(in RscString<512> componentName)
method bool SetEnvironmentVariable(in RscString<128> variableName, in RscVariant<512> value)
