#include "Kiv/System/NmPayload/Security/SecurityNotificationInfo.hpp"

#include "Kiv/System/NmPayload/Security/SecurityNotificationInfoImpl.hpp"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>

namespace Kiv::System::NmPayload::Security
{

SecurityNotificationInfo::SecurityNotificationInfo() : impl(std::make_unique<Impl>()) {}

SecurityNotificationInfo::SecurityNotificationInfo(const SecurityNotificationInfo& other)
    : impl(other.impl != nullptr ? std::make_unique<Impl>(*other.impl) : std::make_unique<Impl>())
{
}

SecurityNotificationInfo::SecurityNotificationInfo(SecurityNotificationInfo&& other) noexcept = default;

SecurityNotificationInfo& SecurityNotificationInfo::operator=(const SecurityNotificationInfo& other)
{
    if (this != &other)
    {
        impl = other.impl != nullptr ? std::make_unique<Impl>(*other.impl) : std::make_unique<Impl>();
    }
    return *this;
}

SecurityNotificationInfo& SecurityNotificationInfo::operator=(SecurityNotificationInfo&& other) noexcept = default;

SecurityNotificationInfo::~SecurityNotificationInfo() = default;

void SecurityNotificationInfo::AddInfo(const String& key, const String& value)
{
    impl->AddInfo(key, value);
}

String SecurityNotificationInfo::GetInfo(const String& key) const
{
    return impl->GetInfo(key);
}

String SecurityNotificationInfo::GetJsonEncoding() const
{
    return impl->GetJsonEncoding();
}

void SecurityNotificationInfo::SetJsonString(const String& jsonText)
{
    impl->SetJsonString(jsonText);
}

void SecurityNotificationInfo::Impl::AddInfo(const String& key, const String& value)
{
    entries[std::string(key.c_str())] = std::string(value.c_str());
}

String SecurityNotificationInfo::Impl::GetInfo(const String& key) const
{
    return String(entries.at(std::string(key.c_str())));
}

String SecurityNotificationInfo::Impl::GetJsonEncoding() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : entries)
    {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    return String(std::string(buffer.GetString(), buffer.GetSize()));
}

void SecurityNotificationInfo::Impl::SetJsonString(const String& jsonText)
{
    entries.clear();
    // The text comes from another process: parsed iteratively, so nesting
    // costs heap, not stack; read up to its first zero byte.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(jsonText.c_str());
    if (document.HasParseError() || !document.IsObject())
    {
        return;
    }
    for (const auto& member : document.GetObject())
    {
        if (member.value.IsString())
        {
            // Name and value end at a zero character their escapes may hold.
            entries[std::string(member.name.GetString())] = std::string(member.value.GetString());
        }
    }
}

} // namespace Kiv::System::NmPayload::Security
