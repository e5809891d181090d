#include "Kiv/System/Rsc/Services/Internal/ConnectionProbe.hpp"

#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "CommonRemoting/RemotingSocketBase.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/SocketStream.hpp"
#include "CommonRemoting/Url.hpp"

#include "Kiv/System/Commons/Ipc/IpcSocketError.hpp"
#include "Kiv/System/Commons/Net/SocketError.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Rsc::Services::Internal
{

using CommonRemoting::RemotingSocketBase;

bool ConnectionProbe::IsOutOfStep(CommonRemoting::RemotingSession& session, const CommonRemoting::Url& url)
{
    const std::shared_ptr<CommonRemoting::RemoteEndPointBase> endPoint = session.GetEndPoint();
    if (endPoint == nullptr || endPoint->IsClosed())
    {
        return true;
    }
    CommonRemoting::RemotingStreamBase* input = endPoint->GetInputStream();
    if (input == nullptr || input->IsClosed())
    {
        return true;
    }
    if (input->GetBufferedReceiveCount() > 0)
    {
        return true;
    }
    const std::string& scheme = url.GetScheme();
    if (scheme != "ipc" && scheme != "Ipc" && scheme != "IPC" && scheme != "tcp" && scheme != "Tcp" && scheme != "TCP")
    {
        return false;
    }
    auto* socketStream = dynamic_cast<CommonRemoting::SocketStream*>(input);
    if (socketStream == nullptr || socketStream->GetSocket() == nullptr)
    {
        return false;
    }
    const std::shared_ptr<RemotingSocketBase>& socket = socketStream->GetSocket();
    int error = RemotingSocketBase::NoError;
    if (socket->IsDataAvailable(0, error))
    {
        return true;
    }
    if (error == RemotingSocketBase::NoError || error == RemotingSocketBase::TimedOut ||
        error == RemotingSocketBase::WouldBlock)
    {
        return false;
    }
    // Nothing readable within no time is a time-out; the local transport maps
    // its platform code to no error of its own, so the code itself is read.
    const std::int32_t native = socket->GetLastNativeError();
    return native != static_cast<std::int32_t>(Kiv::System::Commons::Net::SocketError::TimedOut) &&
           native != static_cast<std::int32_t>(Kiv::System::Commons::Ipc::IpcSocketError::TimedOut);
}

} // namespace Kiv::System::Rsc::Services::Internal
