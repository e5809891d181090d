# The device's location and function texts, from the area's settings-data
# module. Published only while that module exists and is enabled.
service Kiv::Hardware::IdentificationData::Services::Internal::ISettingsDataService
provider "Kiv"
factory
include "Kiv/Hardware/Commons/Modules/AccessErrorCode.hpp"
scalar Kiv::Hardware::Commons::Modules::AccessErrorCode

method Kiv::Hardware::Commons::Modules::AccessErrorCode SetLocation(in RscString<512> location)
method RscString<512> GetLocaton()
method Kiv::Hardware::Commons::Modules::AccessErrorCode SetFunction(in RscString<512> function)
method RscString<512> GetFunction()
