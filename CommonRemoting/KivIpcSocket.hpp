#pragma once

#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/Internal/FrameworkSocket.hpp"
#include "Kiv/System/Commons/Ipc/IpcSocket.hpp"
#include "Kiv/System/Commons/Ipc/IpcSocketError.hpp"

#include <memory>

namespace CommonRemoting
{

// A local stream socket with its name in the abstract namespace (ipc URLs:
// the host is the socket name).
class KivIpcSocket
    : public Internal::FrameworkSocket<Kiv::System::Commons::Ipc::IpcSocket, Kiv::System::Commons::Ipc::IpcSocketError>
{
public:
    // The settings are not used by the socket itself.
    KivIpcSocket(bool blocking, const IpcSettings& settings);
    // Wraps a socket that Accept returned.
    explicit KivIpcSocket(std::shared_ptr<Kiv::System::Commons::Ipc::IpcSocket> socket);
    ~KivIpcSocket() override;

    bool IsConnected() override;
    std::shared_ptr<RemotingSocketBase> Accept(Url& peer, int& error) override;
    bool Bind(const Url& url, int& error) override;
    bool Listen(unsigned backlog, int& error) override;
    bool Connect(const Url& url, int& error) override;
    std::int32_t Send(const void* data, std::int32_t length, int& error) override;
    std::int32_t Receive(void* buffer, std::int32_t length, int& error) override;
    RemotingSocketError MapErrorCode(std::int32_t nativeError) const override;
};

} // namespace CommonRemoting
