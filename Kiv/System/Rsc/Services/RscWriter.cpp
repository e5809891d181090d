#include "Kiv/System/Rsc/Services/RscWriter.hpp"

#include "Kiv/System/Rsc/Services/RscStreamAdapter.hpp"

namespace Kiv::System::Rsc::Services
{

void RscWriter::WriteStream(RscStreamAdapter& adapter)
{
    adapter.SerializeTo(*this);
}

} // namespace Kiv::System::Rsc::Services
