#include "CommonRemoting/SecuritySessionContext.hpp"

#include "CommonRemoting/RemotingEnvironment.hpp"

namespace CommonRemoting
{

std::int64_t SecuritySessionContext::Now()
{
    return static_cast<std::int64_t>(RemotingEnvironment::GetTickCount());
}

bool SecuritySessionContext::HasSecurityToken(RemotingSecurityToken token) const
{
    if (token.IsEmpty())
    {
        return true;
    }
    std::lock_guard<std::mutex> guard(this->mutex);
    return this->tokens.count(token) != 0;
}

bool SecuritySessionContext::AddSecurityToken(RemotingSecurityToken token, std::int64_t timeout)
{
    return AddSecurityToken(token, timeout, Now());
}

bool SecuritySessionContext::AddSecurityToken(RemotingSecurityToken token, std::int64_t timeout, std::int64_t now)
{
    std::lock_guard<std::mutex> guard(this->mutex);
    if (this->tokens.count(token) != 0)
    {
        return false;
    }
    const std::int64_t half = timeout / 2;
    if (this->tokens.empty())
    {
        this->prolongStart = now;
        this->prolongInterval = half;
    }
    else if (this->prolongInterval < half)
    {
        this->prolongInterval = half;
    }
    this->tokens.insert(token);
    return true;
}

bool SecuritySessionContext::RemoveSecurityToken(RemotingSecurityToken token)
{
    std::lock_guard<std::mutex> guard(this->mutex);
    if (this->tokens.erase(token) == 0)
    {
        return false;
    }
    if (this->tokens.empty())
    {
        RestartLocked(NoInterval, Now());
    }
    return true;
}

bool SecuritySessionContext::IsProlongSessionsTimeout() const
{
    return IsProlongSessionsTimeout(Now());
}

bool SecuritySessionContext::IsProlongSessionsTimeout(std::int64_t now) const
{
    std::lock_guard<std::mutex> guard(this->mutex);
    if (this->prolongInterval < 0)
    {
        return false;
    }
    return now >= this->prolongStart + this->prolongInterval;
}

void SecuritySessionContext::RestartProlongSessionsTimeout(std::int64_t timeout)
{
    RestartProlongSessionsTimeout(timeout, Now());
}

void SecuritySessionContext::RestartProlongSessionsTimeout(std::int64_t timeout, std::int64_t now)
{
    std::lock_guard<std::mutex> guard(this->mutex);
    RestartLocked(timeout, now);
}

void SecuritySessionContext::RestartLocked(std::int64_t timeout, std::int64_t now)
{
    this->prolongStart = now;
    this->prolongInterval = timeout < 3 ? timeout : timeout / 2;
}

std::set<RemotingSecurityToken> SecuritySessionContext::GetSecurityTokens() const
{
    std::lock_guard<std::mutex> guard(this->mutex);
    return this->tokens;
}

std::int64_t SecuritySessionContext::GetProlongStart() const
{
    std::lock_guard<std::mutex> guard(this->mutex);
    return this->prolongStart;
}

std::int64_t SecuritySessionContext::GetProlongInterval() const
{
    std::lock_guard<std::mutex> guard(this->mutex);
    return this->prolongInterval;
}

} // namespace CommonRemoting
