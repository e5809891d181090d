#include "Kiv/System/Um.Commons/SessionInfo.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <utility>

namespace Kiv::System::Um::Commons
{

SessionInfo::Impl::Impl(String userName, std::uint32_t gatewayId, String protocolObjName, std::uint8_t securityMode,
    std::uint32_t securityToken)
    : userName(std::move(userName)), securityToken(securityToken), gatewayId(gatewayId),
      protocolObjName(std::move(protocolObjName)), securityMode(securityMode)
{
}

SessionInfo::Impl::Impl(RoleNames roles) : roles(std::move(roles)) {}

bool SessionInfo::Impl::TryGetExtensionProperty(const String& key, String& value) const
{
    const auto position = extensionProperties.find(key);
    if (position == extensionProperties.end())
    {
        return false;
    }
    value = position->second;
    return true;
}

String SessionInfo::Impl::GetExtensionProperty(const String& key) const
{
    String value;
    if (!TryGetExtensionProperty(key, value))
    {
        throw System::Commons::ArgumentException::Create("key", key, "Extension porperty unknown");
    }
    return value;
}

void SessionInfo::Impl::SetExtensionProperty(const String& key, const String& value)
{
    extensionProperties[key] = value;
}

bool SessionInfo::Impl::DeleteExtensionProperty(const String& key)
{
    return extensionProperties.erase(key) != 0;
}

SessionInfo::SessionInfo(const String& userName, std::uint32_t gatewayId, const String& protocolObjName,
    std::uint8_t securityMode, std::uint32_t securityToken)
    : impl(std::make_unique<Impl>(userName, gatewayId, protocolObjName, securityMode, securityToken))
{
}

SessionInfo::SessionInfo(const RoleNames& roles) : impl(std::make_unique<Impl>(roles)) {}

SessionInfo::SessionInfo(const SessionInfo& other) : impl(std::make_unique<Impl>(*other.impl)) {}

SessionInfo& SessionInfo::operator=(const SessionInfo& other)
{
    if (this != &other)
    {
        impl = std::make_unique<Impl>(*other.impl);
    }
    return *this;
}

} // namespace Kiv::System::Um::Commons
