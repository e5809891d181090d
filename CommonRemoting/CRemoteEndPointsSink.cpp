#include "CommonRemoting/CRemoteEndPointsSink.hpp"

#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"

#include <algorithm>
#include <mutex>

namespace CommonRemoting
{

CRemoteEndPointsSink::CRemoteEndPointsSink(Channel& channel)
    : ChannelSinkBase(channel), mutex(RemotingPlatformFactory::CreateMutex())
{
}

CRemoteEndPointsSink::~CRemoteEndPointsSink()
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    this->endPoints.clear();
}

void CRemoteEndPointsSink::AddRemoteEndPoint(std::shared_ptr<RemoteEndPointBase> endPoint)
{
    if (endPoint == nullptr)
    {
        return;
    }
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    endPoint->SetEntrySink(GetNext());
    this->endPoints.push_back(std::move(endPoint));
}

void CRemoteEndPointsSink::RemoveRemoteEndPoint(const std::shared_ptr<RemoteEndPointBase>& endPoint)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    std::erase(this->endPoints, endPoint);
}

std::size_t CRemoteEndPointsSink::GetRemoteEndPointCount()
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    return this->endPoints.size();
}

std::vector<std::shared_ptr<RemoteEndPointBase>> CRemoteEndPointsSink::GetRemoteEndPoints()
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    return this->endPoints;
}

bool CRemoteEndPointsSink::ProcessRequest(RemotingServerSession& session, RemotingServerContext& context)
{
    return PassRequest(session, context);
}

void CRemoteEndPointsSink::CloseSession(RemotingServerSession& session)
{
    RemoveRemoteEndPoint(session.GetEndPoint());
    ChannelSinkBase::CloseSession(session);
}

} // namespace CommonRemoting
