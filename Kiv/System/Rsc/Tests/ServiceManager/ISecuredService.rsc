# A service whose factory demands authorisation and whose provider name is
# chosen when it is published.
service Kiv::System::Rsc::Tests::ServiceManager::ISecuredService
provider ""
authorize
factory

method int32_t Secret()
