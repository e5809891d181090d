# The device's identity, from the area's identification-data module. Published
# only while that module exists and is enabled; other hardware areas take
# their hardware version from it.
service Kiv::Hardware::IdentificationData::Services::Internal::IIdentificationDataService
provider "Kiv"
factory

method RscString<64> GetVendorName()
method RscString<64> GetArticleName()
method RscString<32> GetArticleNumber()
method RscString<32> GetSerialNumber()
method RscString<32> GetHardwareVersion()
method RscString<64> GetCloudUuid()
method RscString<512> GetUniqueHardwareId()
