#include "Kiv/Hardware/IdentificationData/Services/Internal/TrustedDataServiceImpl.hpp"

#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "Kiv/Hardware/Commons/HardwareManagerInstance.hpp"
#include "Kiv/Hardware/IdentificationData/Internal/IdentificationDataComponentManager.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/ITrustedDataModule.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Services/RscServerContext.hpp"

#include <memory>

namespace Kiv::Hardware::IdentificationData::Services::Internal
{
namespace
{

using Pin = Commons::HardwareManagerInstance<IdentificationData::Internal::IdentificationDataComponentManager>::Pin;
using System::Rsc::Services::RscServerContext;

// True for a served request that did not come over a local-only channel: a
// closed connection tells nothing about its channel and counts as remote.
bool IsRemoteRequest()
{
    if (!RscServerContext::HasCurrent())
    {
        return false;
    }
    const CommonRemoting::RemotingServerContext& request = RscServerContext::GetCurrent().GetRemotingContext();
    std::shared_ptr<CommonRemoting::RemoteEndPointBase> endPoint;
    if (request.serverSession != nullptr)
    {
        endPoint = request.serverSession->GetEndPoint();
    }
    return endPoint == nullptr || !endPoint->GetChannelInfo().IsLocalOnly();
}

} // namespace

RscString<32> TrustedDataServiceImpl::GetDefaultPassword()
{
    if (IsRemoteRequest())
    {
        throw System::Commons::NotAuthorizedException(System::Commons::NotAuthorizedException::defaultMessage,
            String::Format("Rsc service invocation of '{0}/GetDefaultPassword' from a remote client", serviceName));
    }
    const Pin manager;
    const Modules::ITrustedDataModule* module = manager->GetTrustedDataModule();
    if (module == nullptr)
    {
        return RscString<32>();
    }
    const String password = module->GetDefaultPassword();
    if (password.size() >= 32)
    {
        // Not through RscString's own check: its message would carry the text.
        throw System::Commons::ArgumentException::Create("arg", String(), "Input string is too long");
    }
    return RscString<32>(password);
}

} // namespace Kiv::Hardware::IdentificationData::Services::Internal
