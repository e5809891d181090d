# The public face of the system manager: shut the system down, and the list of
# every component of every process. Published by the main process only.
service Kiv::System::Acf::Services::ISystemManagerService
provider "Kiv"
factory
include "Kiv/System/Acf/Services/ComponentInfo.hpp"

method void Shutdown()
method std::vector<ComponentInfo> GetComponentInfos()
