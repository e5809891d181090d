#pragma once

#include "Kiv/BasicString.hpp"

#include <memory>

namespace Kiv::System::NmPayload::Security
{

// The key/value information of a security notification, ordered by key
// (bytes compared as unsigned), carried in the payload as one compact JSON
// object of string members. A value: copies are independent; a moved-from
// info may only be assigned to or destroyed. Used by one thread at a time.
class SecurityNotificationInfo
{
public:
    class Impl;

    SecurityNotificationInfo();
    SecurityNotificationInfo(const SecurityNotificationInfo& other);
    SecurityNotificationInfo(SecurityNotificationInfo&& other) noexcept;
    SecurityNotificationInfo& operator=(const SecurityNotificationInfo& other);
    SecurityNotificationInfo& operator=(SecurityNotificationInfo&& other) noexcept;
    ~SecurityNotificationInfo();

    // Adds the entry or replaces the value of the key (each up to its first zero byte).
    void AddInfo(const String& key, const String& value);
    // std::out_of_range ("map::at") for a key that is not held.
    String GetInfo(const String& key) const;
    // The compact JSON object, members in key order.
    String GetJsonEncoding() const;
    // Replaces all entries by the string members of a JSON object; any other
    // text (no object, a syntax error, trailing data) leaves no entries.
    void SetJsonString(const String& jsonText);

    Impl* GetImpl() noexcept { return impl.get(); }
    const Impl* GetImpl() const noexcept { return impl.get(); }

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::NmPayload::Security
