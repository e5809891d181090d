#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationInfo.hpp"

#include <map>
#include <string>

namespace Kiv::System::NmPayload::Security
{

class SecurityNotificationInfo::Impl
{
public:
    void AddInfo(const String& key, const String& value);
    String GetInfo(const String& key) const;
    String GetJsonEncoding() const;
    void SetJsonString(const String& jsonText);

    std::size_t GetCount() const noexcept { return entries.size(); }

private:
    // std::string compares its characters as unsigned bytes.
    std::map<std::string, std::string> entries;
};

} // namespace Kiv::System::NmPayload::Security
