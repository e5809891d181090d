#include "Kiv/System/Um/Internal/Session.hpp"

#include <algorithm>

namespace Kiv::System::Um::Internal
{

namespace
{
Um::Commons::SessionInfo::RoleNames NamesOf(const Config::RoleList& roles)
{
    Um::Commons::SessionInfo::RoleNames names;
    for (const Config::Role& role : roles.GetRoles())
    {
        names.push_back(role.GetName());
    }
    return names;
}
} // namespace

Session::Session(const String& userName, const String& sessionId, std::uint32_t securityToken,
    std::uint32_t& penaltyDelayMs, std::uint32_t initialTimeoutMs, std::uint32_t gatewayId,
    const String& protocolObjName, std::uint8_t securityMode)
    : info(userName, gatewayId, protocolObjName, securityMode, securityToken), sessionId(sessionId),
      initialTimeoutMs(initialTimeoutMs)
{
    penaltyDelayMs = 0;
}

Session::Session(const Config::PermissionSetList& permissionSets, const Config::RoleList& roles)
    : info(NamesOf(roles)), roles(roles), permissionSets(permissionSets)
{
}

void Session::SetRoles(const Config::RoleList& newRoles)
{
    roles = newRoles;
    info.SetRoles(NamesOf(roles));
}

bool Session::CheckPermissionOnObj(const String& objectName, Um::Commons::Operation operation) const
{
    const auto& sets = permissionSets.GetPermissionSets();
    return std::any_of(sets.begin(), sets.end(), [&](const Config::PermissionSet& set) {
        return set.HasPermission(objectName, operation, info.GetGatewayID());
    });
}

void Session::Prolong(std::uint32_t& timeoutMs) noexcept
{
    elapsedTimeoutMs = 0;
    timeoutMs = initialTimeoutMs;
}

} // namespace Kiv::System::Um::Internal
