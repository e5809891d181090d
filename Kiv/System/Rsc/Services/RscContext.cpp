#include "Kiv/System/Rsc/Services/RscContext.hpp"

#include "CommonRemoting/RemotingContext.hpp"

namespace Kiv::System::Rsc::Services
{

RscContext::RscContext(CommonRemoting::RemotingContext& context)
    : reader(context.reader), writer(context.writer), context(&context)
{
}

} // namespace Kiv::System::Rsc::Services
