#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Um/Internal/Session.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::System::Um::Internal
{

// All sessions of the process, by token and by id. Takes no lock: session
// management calls it under its session lock only.
class SessionList : private System::Commons::Diagnostics::Logging::Loggable<SessionList>
{
public:
    std::size_t Size() const noexcept { return sessions.size(); }
    bool ValidSecurityToken(std::uint32_t token) const { return sessions.count(token) != 0; }
    bool IsSessionInList(std::uint32_t token) const { return ValidSecurityToken(token); }
    bool ValidSessionId(const String& id) const { return ids.count(id) != 0; }
    bool ValidSessionIdInternal(const String& id) const { return ValidSessionId(id); }

    void GenerateSecurityToken(std::uint32_t& token) const;
    void GenerateSessionId(String& id) const;
    Session& CreateNewSesssion(const String& userName, std::uint32_t& penaltyDelayMs, std::uint32_t initialTimeoutMs,
        std::uint32_t gatewayId, const String& protocolObjName, std::uint8_t securityMode);
    Session& CreateDefaultSession(const Config::PermissionSetList& permissionSets, const Config::RoleList& roles);
    void AddSession(const Session& session);
    Session& GetSessionByToken(std::uint32_t token);
    Session& GetSessionById(const String& id);
    void RemoveSessionFromList(std::uint32_t token);
    void CloseSessionSilently(std::uint32_t token);
    Um::Commons::SessionInfo CloseSession(std::uint32_t token);
    // The infos of the sessions (all but the default one) whose time-out the
    // elapsed time reaches; nothing is removed. Sums are 64 bits wide.
    std::vector<Um::Commons::SessionInfo> ReduceLifetimeOfActiveSessions(std::uint32_t elapsedMs);
    std::vector<Um::Commons::SessionInfo> HandleSessionTimeout(std::uint32_t elapsedMs);

private:
    std::map<std::uint32_t, Session> sessions;
    std::map<String, std::uint32_t> ids;
};

} // namespace Kiv::System::Um::Internal
