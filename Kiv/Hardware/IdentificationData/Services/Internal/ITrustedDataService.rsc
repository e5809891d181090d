# The device's default administrator password. A secret: the service answers
# only the system's own processes, never a client that came in through the
# remote-access gateway, and every call is authorised.
service Kiv::Hardware::IdentificationData::Services::Internal::ITrustedDataService
provider "Kiv"
authorize
factory

method RscString<32> GetDefaultPassword()
