#include "Kiv/System/Rsc/Services/RscClient.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingSecurityToken.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxy.hpp"
#include "Kiv/System/Rsc/Services/Internal/ConnectionProbe.hpp"

#include <mutex>
#include <string>
#include <utility>

namespace Kiv::System::Rsc::Services
{

namespace
{
// A bare name is the IPC address of a process of the system; anything else is
// a URL of the transport's grammar.
CommonRemoting::Url ParseAddress(const String& address)
{
    const std::string text = address.GetStdString();
    if (text.find("://") == std::string::npos)
    {
        return CommonRemoting::Url(text);
    }
    try
    {
        return CommonRemoting::Url::Parse(text.c_str());
    }
    catch (const Kiv::Exception&)
    {
        throw CommonRemoting::CommonRemotingException(0, "Invalid url: " + text);
    }
}
} // namespace

RscClient::IpcTransaction::IpcTransaction(
    const CommonRemoting::Url& url, std::shared_ptr<CommonRemoting::RemotingClient> client)
    : IpcTransaction(url, std::move(client), nullptr)
{
}

RscClient::IpcTransaction::IpcTransaction(const CommonRemoting::Url& url,
    std::shared_ptr<CommonRemoting::RemotingClient> client, std::atomic<std::uint32_t>* reconnectCount)
    : url(url), client(std::move(client)), reconnectCount(reconnectCount)
{
}

void RscClient::IpcTransaction::Begin(IRscServiceProxy& proxy)
{
    if (this->client == nullptr)
    {
        throw CommonRemoting::CommonRemotingException(0, NotConnectedMessage);
    }
    // Taken before the connection is looked at: two threads that both found
    // it lost would otherwise each connect, and the second connect would
    // close the session whose handles the first one had just resolved.
    CommonRemoting::RemotingMutexBase& mutex = *this->client->GetMutex();
    mutex.Lock();
    try
    {
        CommonRemoting::RemotingSession* session = this->client->GetSession();
        if (session != nullptr && Internal::ConnectionProbe::IsOutOfStep(*session, this->url))
        {
            this->client->Close(false);
            session = nullptr;
        }
        if (session == nullptr)
        {
            this->client->Connect(this->url, std::string(), std::string());
            if (this->reconnectCount != nullptr)
            {
                this->reconnectCount->fetch_add(1);
            }
            proxy.ResolveServiceHandle();
        }
    }
    catch (...)
    {
        mutex.Unlock();
        throw;
    }
}

void RscClient::IpcTransaction::End(IRscServiceProxy&)
{
    if (this->client != nullptr)
    {
        this->client->GetMutex()->Unlock();
    }
}

RscClient::RscClient(const String& serverAddress, std::shared_ptr<CommonRemoting::RemotingClient> client,
    std::shared_ptr<ITransaction> transaction)
    : serverAddress(serverAddress), client(std::move(client)), transaction(std::move(transaction))
{
}

RscClient::RscClient(const String& serverAddress, std::shared_ptr<CommonRemoting::RemotingClient> client)
    : serverAddress(serverAddress), client(std::move(client))
{
    this->transaction =
        std::make_shared<IpcTransaction>(ParseAddress(this->serverAddress), this->client, &this->reconnectCount);
}

RscClient::~RscClient()
{
    try
    {
        Close(false);
    }
    catch (...)
    {
        // A destructor cannot report; the connection is gone either way.
    }
    this->transaction.reset();
    this->client.reset();
}

bool RscClient::IsConnected() const
{
    return this->client != nullptr && this->client->IsConnected();
}

CommonRemoting::RemotingSession& RscClient::GetSession() const
{
    CommonRemoting::RemotingSession* session = this->client != nullptr ? this->client->GetSession() : nullptr;
    if (session == nullptr)
    {
        throw CommonRemoting::CommonRemotingException(0, NotConnectedMessage);
    }
    return *session;
}

void RscClient::Close(bool disconnect)
{
    if (this->client != nullptr)
    {
        // Under the call transaction, so that a call in flight on another
        // thread keeps its session until it ends.
        std::lock_guard<CommonRemoting::RemotingMutexBase> guard(*this->client->GetMutex());
        if (this->client->GetSession() != nullptr)
        {
            this->client->Close(disconnect);
        }
    }
}

void RscClient::CloseForGood(bool disconnect)
{
    if (this->client == nullptr)
    {
        this->closedForGood = true;
        return;
    }
    std::lock_guard<CommonRemoting::RemotingMutexBase> guard(*this->client->GetMutex());
    this->closedForGood = true;
    if (this->client->GetSession() != nullptr)
    {
        this->client->Close(disconnect);
    }
}

void RscClient::BeginTransaction(IRscServiceProxy& proxy)
{
    // The call lock (recursive) is held from the check to the transaction's
    // own: CloseForGood cannot slip in between and have the transaction
    // connect again.
    std::unique_lock<CommonRemoting::RemotingMutexBase> guard;
    if (this->client != nullptr)
    {
        guard = std::unique_lock<CommonRemoting::RemotingMutexBase>(*this->client->GetMutex());
    }
    if (this->closedForGood)
    {
        throw CommonRemoting::CommonRemotingException(0, NotConnectedMessage);
    }
    this->transaction->Begin(proxy);
    try
    {
        // A token belongs to the transport's session: a reconnect (of the
        // transaction or of the owner) made a session without it.
        CommonRemoting::RemotingSession* session = this->client != nullptr ? this->client->GetSession() : nullptr;
        if (this->authenticated && session != nullptr && session->GetSecurityToken() != this->token)
        {
            this->client->Authenticate(CommonRemoting::RemotingSecurityToken(this->token));
        }
        // After a reconnect made for another proxy this proxy's handle names
        // whatever the new session numbered so: resolve it again first.
        if (proxy.GetServiceHandleReconnectCount() != GetReconnectCount())
        {
            proxy.ResolveServiceHandle();
        }
    }
    catch (...)
    {
        this->transaction->End(proxy);
        throw;
    }
}

void RscClient::EndTransaction(IRscServiceProxy& proxy)
{
    this->transaction->End(proxy);
}

void RscClient::BeginRemotingTransaction()
{
    if (this->client != nullptr)
    {
        this->client->GetMutex()->Lock();
    }
}

void RscClient::EndRemotingTransaction()
{
    if (this->client != nullptr)
    {
        this->client->GetMutex()->Unlock();
    }
}

std::uint16_t RscClient::GetServiceProviderHandle(const char* serviceProviderName)
{
    return this->client->GetServiceProviderHandle(serviceProviderName != nullptr ? serviceProviderName : "");
}

std::uint16_t RscClient::GetServiceHandle(std::uint16_t serviceProviderHandle, const char* serviceName)
{
    return this->client->GetServiceHandle(serviceProviderHandle, serviceName != nullptr ? serviceName : "");
}

std::uint16_t RscClient::GetServiceHandle(const char* serviceProviderName, const char* serviceName)
{
    return GetServiceHandle(GetServiceProviderHandle(serviceProviderName), serviceName);
}

void RscClient::GetServiceHandles(const char* serviceProviderName, const char* serviceName,
    std::uint16_t& serviceProviderHandle, std::uint16_t& serviceHandle)
{
    this->client->GetServiceHandles(serviceProviderName != nullptr ? serviceProviderName : "",
        serviceName != nullptr ? serviceName : "", serviceProviderHandle, serviceHandle);
}

void RscClient::Authenticate(Kiv::System::Security::SecurityToken token)
{
    if (this->client == nullptr)
    {
        throw Kiv::System::Commons::InvalidOperationException(
            "RscClient shall be connected when authentication is applied.");
    }
    std::lock_guard<CommonRemoting::RemotingMutexBase> guard(*this->client->GetMutex());
    this->client->Authenticate(CommonRemoting::RemotingSecurityToken(token));
    this->token = token;
    this->authenticated = true;
}

} // namespace Kiv::System::Rsc::Services
