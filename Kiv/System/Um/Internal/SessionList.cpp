#include "Kiv/System/Um/Internal/SessionList.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Um/Internal/UmHelperFunctions.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

namespace Kiv::System::Um::Internal
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

void SessionList::GenerateSecurityToken(std::uint32_t& token) const
{
    do
    {
        if (!UmHelperFunctions::GetRandomUint32(&token))
        {
            throw System::Commons::InvalidOperationException("Random generator failed");
        }
    } while (ValidSecurityToken(token));
}

void SessionList::GenerateSessionId(String& id) const
{
    do
    {
        id = UmHelperFunctions::GenerateRandomHexString(16);
    } while (ValidSessionId(id));
}

Session& SessionList::CreateNewSesssion(const String& userName, std::uint32_t& penaltyDelayMs,
    std::uint32_t initialTimeoutMs, std::uint32_t gatewayId, const String& protocolObjName, std::uint8_t securityMode)
{
    std::uint32_t token = 0;
    GenerateSecurityToken(token);
    String id;
    GenerateSessionId(id);
    AddSession(Session(userName, id, token, penaltyDelayMs, initialTimeoutMs, gatewayId, protocolObjName, securityMode));
    return sessions.at(token);
}

Session& SessionList::CreateDefaultSession(const Config::PermissionSetList& permissionSets, const Config::RoleList& roles)
{
    AddSession(Session(permissionSets, roles));
    return sessions.at(0);
}

void SessionList::AddSession(const Session& session)
{
    const std::uint32_t token = session.GetSecurityToken();
    if (ValidSecurityToken(token))
    {
        throw System::Commons::ArgumentException(
            "Session with ID: \"{0}\" already in List", UmSecurityNotifications::TokenText(token));
    }
    sessions.emplace(token, session);
    ids[session.GetSessionId()] = token;
}

Session& SessionList::GetSessionByToken(std::uint32_t token)
{
    const auto found = sessions.find(token);
    if (found == sessions.end())
    {
        throw System::Commons::ArgumentException(
            "Session with ID : \"{0}\" not exist", UmSecurityNotifications::TokenText(token));
    }
    return found->second;
}

Session& SessionList::GetSessionById(const String& id)
{
    const auto found = ids.find(id);
    if (found == ids.end())
    {
        throw System::Commons::ArgumentException("Session with ID: \"{0}\" does not exist", id);
    }
    return GetSessionByToken(found->second);
}

void SessionList::RemoveSessionFromList(std::uint32_t token)
{
    const auto found = sessions.find(token);
    if (found == sessions.end())
    {
        return;
    }
    ids.erase(found->second.GetSessionId());
    sessions.erase(found);
}

void SessionList::CloseSessionSilently(std::uint32_t token)
{
    if (!ValidSecurityToken(token))
    {
        LogFormat(log, LogLevel::Debug,
            "Session with security token {0} was requested to be closed by CloseSessionSilently, but it does not exist",
            UmSecurityNotifications::TokenText(token));
        return;
    }
    RemoveSessionFromList(token);
}

Um::Commons::SessionInfo SessionList::CloseSession(std::uint32_t token)
{
    Um::Commons::SessionInfo info = GetSessionByToken(token).GetSessionInfo();
    CloseSessionSilently(token);
    const auto count = static_cast<std::uint32_t>(Size());
    Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendSessionClosedNotification(token, count, false);
    LogFormat(log, LogLevel::Debug,
        "Session with security token {0} is closed by CloseSession, currently are {1} sessions opened",
        UmSecurityNotifications::TokenText(token), count);
    return info;
}

std::vector<Um::Commons::SessionInfo> SessionList::ReduceLifetimeOfActiveSessions(std::uint32_t elapsedMs)
{
    std::vector<Um::Commons::SessionInfo> timedOut;
    for (auto& [token, session] : sessions)
    {
        if (token == 0)
        {
            continue;
        }
        const std::uint64_t elapsed = std::uint64_t{session.GetElapsedTimeoutMs()} + elapsedMs;
        if (elapsed < session.GetInitialTimeoutMs())
        {
            session.SetElapsedTimeoutMs(static_cast<std::uint32_t>(elapsed));
        }
        else
        {
            timedOut.push_back(session.GetSessionInfo());
        }
    }
    return timedOut;
}

std::vector<Um::Commons::SessionInfo> SessionList::HandleSessionTimeout(std::uint32_t elapsedMs)
{
    std::vector<Um::Commons::SessionInfo> timedOut = ReduceLifetimeOfActiveSessions(elapsedMs);
    for (const auto& info : timedOut)
    {
        RemoveSessionFromList(info.GetSecurityToken());
        Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendSessionClosedNotification(
            info.GetSecurityToken(), static_cast<std::uint32_t>(Size()), true);
    }
    return timedOut;
}

} // namespace Kiv::System::Um::Internal
