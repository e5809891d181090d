#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

namespace Kiv::System::NmPayload::Alarms::Internal
{

// A request to acknowledge or confirm an alarm, or to comment on it
// ("Kiv.Services.Alarms.Log.AcknowledgeRequest2.", "...ConfirmRequest2.", "...AddComment." and the component).
class AckConfPayload : public FieldsPayload<AckConfPayload, String, String, String, String>
{
public:
    AckConfPayload(const String& alarmId, const String& comment, const String& language, const String& user)
        : FieldsPayload(R"(alarm id:"{}", comment:"{}", language:"{}", user:"{}")", alarmId, comment, language, user)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(AckConfPayload, const char*, const char*, const char*, const char*)
    explicit AckConfPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    String GetAlarmId() const { return Get<0>(); }
    String GetComment() const { return Get<1>(); }
    String GetLanguage() const { return Get<2>(); }
    String GetUser() const { return Get<3>(); }
};

} // namespace Kiv::System::NmPayload::Alarms::Internal
