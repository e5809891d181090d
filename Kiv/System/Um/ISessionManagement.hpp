#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Um.Commons/IAuthenticationProvider.hpp"
#include "Kiv/System/Um.Commons/IAuthorizationProvider.hpp"
#include "Kiv/System/Um.Commons/Operation.hpp"
#include "Kiv/System/Um/ChannelInfo.hpp"
#include "Kiv/System/Um/Internal/Config/Role.hpp"
#include "Kiv/System/Um/Services/AuthenticationError.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Um
{

// Opening, checking, prolonging and closing sessions; what the user manager
// hands to the remote services and to its time-out thread.
class ISessionManagement
{
public:
    virtual ~ISessionManagement() = default;

    virtual Services::AuthenticationError CreateSession(const String& userName, const String& password,
        std::uint32_t& securityToken, std::uint32_t& penaltyDelayMs, std::uint32_t& timeoutMs, std::uint32_t gatewayId,
        const String& protocolObjName, std::uint8_t securityMode) = 0;
    virtual std::uint32_t CreateCertificateSession(const System::Commons::Security::Certificate& certificate,
        const std::vector<System::Commons::Security::Certificate>& chain, const String& trustStoreName,
        const String& unused, const ChannelInfo& channel, std::uint32_t& securityToken, std::uint32_t& timeoutMs) = 0;
    virtual void ProlongSession(std::uint32_t securityToken, std::uint32_t& timeoutMs) = 0;
    virtual void CloseSession(std::uint32_t securityToken) = 0;
    virtual bool GetRoles(std::uint32_t securityToken, Internal::Config::RoleList& roles) = 0;
    virtual bool HasPermissionOnObj(std::uint32_t securityToken, const String& objectName, Commons::Operation operation) = 0;
    virtual bool IsSessionActive(std::uint32_t securityToken) = 0;
    virtual void CheckSessionsTimeout(std::uint32_t elapsedMs) = 0;
    virtual void UpdatePenaltyUserList(std::uint32_t elapsedMs) = 0;
    virtual bool RemoveUserFromPenaltyUserList(const String& userName) = 0;
    virtual void AddAuthenticationProvider(std::shared_ptr<Commons::IAuthenticationProvider> provider) = 0;
    virtual void RemoveAuthenticationProvider(const std::shared_ptr<Commons::IAuthenticationProvider>& provider) = 0;
    virtual void AddAuthorizationProvider(std::shared_ptr<Commons::IAuthorizationProvider> provider) = 0;
    virtual void RemoveAuthorizationProvider(const std::shared_ptr<Commons::IAuthorizationProvider>& provider) = 0;
    virtual Services::AuthenticationError CreateUnauthenticatedSession(std::uint32_t& securityToken,
        std::uint32_t& penaltyDelayMs, std::uint32_t& timeoutMs, std::uint32_t gatewayId, const String& protocolObjName,
        std::uint8_t securityMode) = 0;
};

} // namespace Kiv::System::Um
