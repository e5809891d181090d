# A second service of the same provider: lookups of both share one connection.
service Kiv::System::Rsc::Tests::ServiceManager::IEchoService
provider "Kiv"

method int32_t Echo(in int32_t value)
method int32_t Origin()
