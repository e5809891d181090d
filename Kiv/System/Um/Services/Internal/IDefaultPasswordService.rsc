# The hand-over of the device's default administrator password to user
# management (by the identification data area). User management keeps only its
# hash; a second hand-over in the same life of user management is refused.
service Kiv::System::Um::Services::Internal::IDefaultPasswordService
provider "Kiv"
factory

method bool SetDefaultAdminPassword(in RscString<128> password)
