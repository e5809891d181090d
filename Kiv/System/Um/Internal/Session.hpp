#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Um.Commons/Operation.hpp"
#include "Kiv/System/Um.Commons/SessionInfo.hpp"
#include "Kiv/System/Um/Internal/Config/PermissionSetList.hpp"
#include "Kiv/System/Um/Internal/Config/Role.hpp"

#include <cstdint>

namespace Kiv::System::Um::Internal
{

// One session: its description, id, roles, permission sets and time-out. A
// value kept in the session list; used only under the session lock.
class Session
{
public:
    Session(const String& userName, const String& sessionId, std::uint32_t securityToken, std::uint32_t& penaltyDelayMs,
        std::uint32_t initialTimeoutMs, std::uint32_t gatewayId, const String& protocolObjName, std::uint8_t securityMode);
    // The default session (token 0, no id) of calls without a login.
    Session(const Config::PermissionSetList& permissionSets, const Config::RoleList& roles);

    const String& GetUserName() const { return info.GetUserName(); }
    const String& GetProtocolObjName() const { return info.GetProtocolObjName(); }
    std::uint32_t GetGatewayID() const { return info.GetGatewayID(); }
    std::uint8_t GetSecurityMode() const { return info.GetSecurityMode(); }
    std::uint32_t GetSecurityToken() const { return info.GetSecurityToken(); }
    Um::Commons::SessionInfo& GetSessionInfo() noexcept { return info; }
    const Um::Commons::SessionInfo& GetSessionInfo() const noexcept { return info; }
    String GetSessionId() const { return sessionId; }
    const Config::RoleList& GetRoles() const noexcept { return roles; }
    const Config::PermissionSetList& GetPermissionSetList() const noexcept { return permissionSets; }
    void SetRoles(const Config::RoleList& newRoles);
    void SetPermissionSetList(const Config::PermissionSetList& sets) { permissionSets = sets; }
    bool CheckPermissionOnObj(const String& objectName, Um::Commons::Operation operation) const;
    void Prolong(std::uint32_t& timeoutMs) noexcept;

    std::uint32_t GetInitialTimeoutMs() const noexcept { return initialTimeoutMs; }
    void SetInitalTimeoutMs(std::uint32_t value) noexcept { initialTimeoutMs = value; }
    std::uint32_t GetElapsedTimeoutMs() const noexcept { return elapsedTimeoutMs; }
    void SetElapsedTimeoutMs(std::uint32_t value) noexcept { elapsedTimeoutMs = value; }
    std::uint32_t GetPenaltyDelayMs() const noexcept { return penaltyDelayMs; }
    void SetPenaltyDelayMs(std::uint32_t value) noexcept { penaltyDelayMs = value; }

    friend bool operator==(const Session& a, const Session& b) { return a.GetSecurityToken() == b.GetSecurityToken(); }
    friend bool operator==(const Session& a, std::uint32_t token) { return a.GetSecurityToken() == token; }

private:
    Um::Commons::SessionInfo info;
    String sessionId;
    Config::RoleList roles;
    Config::PermissionSetList permissionSets;
    std::uint32_t penaltyDelayMs = 0;
    std::uint32_t initialTimeoutMs = 0;
    std::uint32_t elapsedTimeoutMs = 0;
};

} // namespace Kiv::System::Um::Internal
