#include "CommonRemoting/RemotingSession.hpp"

#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"

#include <cstdint>
#include <mutex>
#include <utility>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
constexpr std::uint32_t IdMask = 0x1F1F1F1F;
} // namespace

RemotingSession::RemotingSession(const ServerSettings& settings, std::shared_ptr<RemoteEndPointBase> endPoint,
    std::uint32_t connectionId)
    : connectionId(connectionId), settings(settings), endPoint(std::move(endPoint)),
      mutex(RemotingPlatformFactory::CreateMutex())
{
    if (this->connectionId == 0)
    {
        // Objects are aligned, so the low address bits are never all equal to
        // the mask's and the result is never 0.
        this->connectionId = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this)) ^ IdMask;
    }
}

RemotingSession::~RemotingSession()
{
    if (!IsClosed())
    {
        RemotingSession::Close(false);
    }
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    this->endPoint.reset();
}

void RemotingSession::Close(bool force)
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    if (force)
    {
        if (this->endPoint != nullptr)
        {
            this->endPoint->Close(true);
            this->endPoint.reset();
        }
        this->closed = true;
        return;
    }
    if (this->closed)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Debug, "Remoting session '%08X' was closed yet", this->connectionId);
        return;
    }
    if (this->endPoint != nullptr)
    {
        if (this->endPoint->IsClosed())
        {
            RemotingLog::Write(
                RemotingLog::LogLevel::Debug, "Remoting endpoint of session '%08X' was closed yet", this->connectionId);
        }
        else
        {
            this->endPoint->Close(false);
        }
    }
    this->endPoint.reset();
    this->closed = true;
}

bool RemotingSession::IsClosed()
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    return this->closed;
}

std::shared_ptr<RemoteEndPointBase> RemotingSession::GetEndPoint()
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    return this->endPoint;
}

} // namespace CommonRemoting
