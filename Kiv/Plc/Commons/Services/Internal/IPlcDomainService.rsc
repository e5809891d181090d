# Registration of the PLC components and condition providers of other
# processes at the PLC domain. Internal: served only to the system's own
# processes.
service Kiv::Plc::Commons::Services::Internal::IPlcDomainService
provider "Kiv"

method void RegisterPlcComponent(in RscString<512> componentName)
method void RegisterPlcConditionProvider(in RscString<512> componentName)
