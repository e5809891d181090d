#include "CommonRemoting/LocalEndPointsSink.hpp"

#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "CommonRemoting/InProcEndPoint.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"

#include <algorithm>
#include <mutex>

namespace CommonRemoting
{

LocalEndPointsSink::LocalEndPointsSink(Channel& channel)
    : ChannelSinkBase(channel), mutex(RemotingPlatformFactory::CreateMutex())
{
}

LocalEndPointsSink::~LocalEndPointsSink()
{
    Clear();
}

void LocalEndPointsSink::Destroy(Item& item)
{
    if (item.owned)
    {
        delete item.endPoint;
    }
    item.endPoint = nullptr;
}

LocalEndPointBase* LocalEndPointsSink::AddEndPointItem(std::uint32_t id, bool owned, LocalEndPointBase* endPoint)
{
    std::lock_guard lock(*this->mutex);
    this->items.push_back(Item{id, owned, endPoint});
    return endPoint;
}

LocalEndPointBase* LocalEndPointsSink::GetLocalEndPoint(std::uint32_t id)
{
    std::lock_guard lock(*this->mutex);
    for (const Item& item : this->items)
    {
        if (item.id == id)
        {
            return item.endPoint;
        }
    }
    std::unique_ptr<InProcEndPoint> endPoint(new InProcEndPoint());
    AddEndPointItem(id, true, endPoint.get());
    return endPoint.release();
}

bool LocalEndPointsSink::RemoveLocalEndPoint(std::uint32_t id)
{
    std::lock_guard lock(*this->mutex);
    auto removed = std::stable_partition(this->items.begin(), this->items.end(),
        [id](const Item& item) { return item.id != id; });
    if (removed == this->items.end())
    {
        return false;
    }
    std::for_each(removed, this->items.end(), Destroy);
    this->items.erase(removed, this->items.end());
    return true;
}

void LocalEndPointsSink::Clear()
{
    std::lock_guard lock(*this->mutex);
    std::for_each(this->items.begin(), this->items.end(), Destroy);
    this->items.clear();
}

void LocalEndPointsSink::CloseSession(RemotingServerSession& session)
{
    {
        std::lock_guard lock(*this->mutex);
        for (const Item& item : this->items)
        {
            item.endPoint->CloseSession(session);
        }
    }
    // The session's own end point is per-session state: a later session that
    // happens to get the same id must not inherit it, and a server with many
    // short connections must not collect them.
    RemoveLocalEndPoint(session.GetConnectionId());
    ChannelSinkBase::CloseSession(session);
}

bool LocalEndPointsSink::ProcessRequest(RemotingServerSession& session, RemotingServerContext& context)
{
    LocalEndPointBase* endPoint = GetLocalEndPoint(session.GetConnectionId());
    CRemotingServiceProviderBase* provider = context.GetCurrentServiceProvider();
    if (provider == nullptr || provider->IsThreadSafe())
    {
        return endPoint->ProcessRequest(session, context);
    }

    provider->LockProcessing();
    bool result = false;
    try
    {
        result = endPoint->ProcessRequest(session, context);
    }
    catch (...)
    {
        // An abort (or any other failure) passes on unchanged to the outer
        // arm point, with the provider released exactly once.
        provider->UnlockProcessing();
        throw;
    }
    provider->UnlockProcessing();
    return result;
}

} // namespace CommonRemoting
