#include "CommonRemoting/SecurityContextSink.hpp"

#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"

#include <cstdint>
#include <mutex>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
unsigned IdentityOf(const void* sink)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(sink));
}
} // namespace

SecurityContextSink::SecurityContextSink(Channel& channel)
    : ChannelSinkBase(channel), mutex(RemotingPlatformFactory::CreateMutex())
{
}

SecurityContextSink::~SecurityContextSink() = default;

bool SecurityContextSink::ProcessRequest(RemotingServerSession& session, RemotingServerContext& context)
{
    {
        std::lock_guard<RemotingMutexBase> guard(*this->mutex);
        const std::uint32_t id = session.GetConnectionId();
        if (this->contexts.find(id) == this->contexts.end())
        {
            RemotingLog::Write(RemotingLog::LogLevel::Debug, "Creating security context for session '%X' in sink '%X'",
                id, IdentityOf(this));
            auto created = std::make_unique<SecuritySessionContext>();
            session.SetSecurityContext(created.get());
            this->contexts.emplace(id, std::move(created));
        }
    }
    return PassRequest(session, context);
}

void SecurityContextSink::CloseSession(RemotingServerSession& session)
{
    ChannelSinkBase::CloseSession(session);
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    const std::uint32_t id = session.GetConnectionId();
    RemotingLog::Write(RemotingLog::LogLevel::Debug, "Removing security context for session '%X' in sink '%X'", id,
        IdentityOf(this));
    auto found = this->contexts.find(id);
    if (found != this->contexts.end())
    {
        if (session.GetSecurityContext() == found->second.get())
        {
            session.SetSecurityContext(nullptr);
        }
        this->contexts.erase(found);
    }
}

std::size_t SecurityContextSink::GetContextCount()
{
    std::lock_guard<RemotingMutexBase> guard(*this->mutex);
    return this->contexts.size();
}

} // namespace CommonRemoting
