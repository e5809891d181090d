#include "Kiv/System/Rsc/Services/Internal/ClientAbortTrap.hpp"

#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"

namespace Kiv::System::Rsc::Services::Internal
{

void ClientAbortTrap::Raise(const CommonRemoting::RemotingAbort& abort)
{
    const bool serverText =
        abort.GetKind() == CommonRemoting::RemotingAbortKind::Invocation && !abort.GetMessage().empty();
    throw RscException(
        ToRscErrors(abort.GetErrorCode()), serverText ? String(abort.GetMessage()) : RscException::DefaultMessage);
}

void ClientAbortTrap::Raise(const CommonRemoting::CommonRemotingException& exception)
{
    throw RscException(ToRscErrors(exception.GetErrorCode()), RscException::DefaultMessage);
}

} // namespace Kiv::System::Rsc::Services::Internal
