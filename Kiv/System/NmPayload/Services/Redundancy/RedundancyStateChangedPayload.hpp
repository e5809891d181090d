#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

namespace Kiv::System::NmPayload::Services::Redundancy
{

// A property of the controller's redundancy changed its value.
class RedundancyStateChangedPayload : public FieldsPayload<RedundancyStateChangedPayload, String, String>
{
public:
    RedundancyStateChangedPayload(const String& infoType, const String& value)
        : FieldsPayload("Redundancy {0} changed to {1}", infoType, value)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(RedundancyStateChangedPayload, const char*, const char*)
    explicit RedundancyStateChangedPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    String GetInfoType() const { return Get<0>(); }
    String GetValue() const { return Get<1>(); }
};

} // namespace Kiv::System::NmPayload::Services::Redundancy
