#include "Kiv/System/Rsc/Services/RscReader.hpp"

#include "Kiv/System/Rsc/Services/RscStreamAdapter.hpp"

namespace Kiv::System::Rsc::Services
{

void RscReader::ReadStream(RscStreamAdapter& adapter)
{
    adapter.DeserializeFrom(*this);
}

} // namespace Kiv::System::Rsc::Services
