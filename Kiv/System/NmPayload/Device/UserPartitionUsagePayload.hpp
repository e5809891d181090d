#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Device
{

// The usage of the user partition crossed the critical level, in either
// direction ("Kiv.Device.Interface.UserPartitionUsage.Critical" / ".Changed").
// The warning flag picks the format string and is field 1, not shown.
class UserPartitionUsagePayload : public FieldsPayload<UserPartitionUsagePayload, bool, std::uint16_t>
{
public:
    UserPartitionUsagePayload(bool warning, std::uint16_t usagePercent)
        : FieldsPayload(GetFormatString(warning), warning, usagePercent)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(UserPartitionUsagePayload, bool, std::uint16_t)
    explicit UserPartitionUsagePayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    static String GetFormatString(bool warning)
    {
        return warning ? "Filesystem usage critical: {1}%" : "Filesystem usage no longer critical: {1}%";
    }

    bool GetWarning() const { return Get<0>(); }
    std::uint16_t GetUsagePercent() const { return Get<1>(); }
};

} // namespace Kiv::System::NmPayload::Device
