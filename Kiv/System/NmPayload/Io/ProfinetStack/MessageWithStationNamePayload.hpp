#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

namespace Kiv::System::NmPayload::Io::ProfinetStack
{

// An event about one station: the sender's message is the format string
// (such as "The station name is set to: {}"), the station name its field.
class MessageWithStationNamePayload : public FieldsPayload<MessageWithStationNamePayload, String>
{
public:
    MessageWithStationNamePayload(const String& message, const String& stationName)
        : FieldsPayload(message, stationName)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(MessageWithStationNamePayload, const char*, const char*)
    explicit MessageWithStationNamePayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    String GetStationName() const { return Get<0>(); }
};

} // namespace Kiv::System::NmPayload::Io::ProfinetStack
