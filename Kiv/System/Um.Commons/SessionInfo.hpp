#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <list>
#include <map>
#include <memory>

namespace Kiv::System::Um::Commons
{

// The description of one session: who, with which roles, over which channel,
// under which token, with free-form extension properties. A plain value: no
// locks; one instance must not be changed by two threads at once.
class SessionInfo
{
public:
    using RoleNames = std::list<String>;
    using Properties = std::map<String, String>;

    class Impl
    {
    public:
        Impl(String userName, std::uint32_t gatewayId, String protocolObjName, std::uint8_t securityMode,
            std::uint32_t securityToken);
        explicit Impl(RoleNames roles);
        Impl(const Impl&) = default;
        virtual ~Impl() = default;

        const String& GetUserName() const noexcept { return userName; }
        const RoleNames& GetRoles() const noexcept { return roles; }
        const String& GetProtocolObjName() const noexcept { return protocolObjName; }
        std::uint32_t GetGatewayID() const noexcept { return gatewayId; }
        std::uint8_t GetSecurityMode() const noexcept { return securityMode; }
        std::uint32_t GetSecurityToken() const noexcept { return securityToken; }
        void SetRoles(const RoleNames& newRoles) { roles = newRoles; }
        bool TryGetExtensionProperty(const String& key, String& value) const;
        String GetExtensionProperty(const String& key) const;
        void SetExtensionProperty(const String& key, const String& value);
        bool DeleteExtensionProperty(const String& key);

    private:
        String userName;
        RoleNames roles;
        std::uint32_t securityToken = 0;
        std::uint32_t gatewayId = 0;
        String protocolObjName;
        std::uint8_t securityMode = 0;
        Properties extensionProperties;
    };

public:
    SessionInfo(const String& userName, std::uint32_t gatewayId, const String& protocolObjName,
        std::uint8_t securityMode, std::uint32_t securityToken);
    explicit SessionInfo(const RoleNames& roles);
    SessionInfo(const SessionInfo& other);
    SessionInfo(SessionInfo&& other) noexcept = default;
    SessionInfo& operator=(const SessionInfo& other);
    SessionInfo& operator=(SessionInfo&& other) noexcept = default;
    ~SessionInfo() = default;

    const String& GetUserName() const { return impl->GetUserName(); }
    const RoleNames& GetRoles() const { return impl->GetRoles(); }
    const String& GetProtocolObjName() const { return impl->GetProtocolObjName(); }
    std::uint32_t GetGatewayID() const { return impl->GetGatewayID(); }
    std::uint8_t GetSecurityMode() const { return impl->GetSecurityMode(); }
    std::uint32_t GetSecurityToken() const { return impl->GetSecurityToken(); }
    void SetRoles(const RoleNames& roles) { impl->SetRoles(roles); }
    bool TryGetExtensionProperty(const String& key, String& value) const
    {
        return impl->TryGetExtensionProperty(key, value);
    }
    // ArgumentException "Extension porperty unknown" for an absent key.
    String GetExtensionProperty(const String& key) const { return impl->GetExtensionProperty(key); }
    void SetExtensionProperty(const String& key, const String& value) { impl->SetExtensionProperty(key, value); }
    bool DeleteExtensionProperty(const String& key) { return impl->DeleteExtensionProperty(key); }

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Um::Commons
