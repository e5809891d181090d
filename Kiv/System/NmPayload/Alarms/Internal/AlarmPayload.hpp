#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/SpecializedPayload.hpp"
#include "Kiv/System/NmPayload/Alarms/AlarmState.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstdint>
#include <tuple>

namespace Kiv::System::NmPayload::Alarms::Internal
{

// A whole alarm state ("Kiv.Services.Alarms.Log.AddAlarm." and "...NewState."
// and the component). Fields: 1-3 id, type, message; 4-7 the active, acked,
// confirmed and suppressed flags; 8 severity; 9 retain; 10-15 the time
// stamps; 16 the number of user parameters; 17-26 their names and 27-36
// their values (declared Struct, holding each value's own type); 37-39
// comment, language, user. Field i is field i of the table, so the class
// keeps no indexes.
class AlarmPayload : public Nm::SpecializedPayload<AlarmPayload>
{
public:
    static constexpr int MaxUserParameters = 10;

    // Sets fields 1 to 9 and 37 to 39; the others stay empty.
    AlarmPayload(const String& alarmId, const String& alarmType, const String& message, bool activeState,
        bool ackedState, bool confirmedState, bool suppressedState, std::int16_t severity, bool retain,
        const String& comment, const String& language, const String& user);
    explicit AlarmPayload(const std::tuple<const char*, const char*, const char*, bool, bool, bool, bool,
        std::int16_t, bool, const char*, const char*, const char*>& arguments);
    explicit AlarmPayload(const AlarmState& state);
    explicit AlarmPayload(const Nm::Notification& notification);

    String GetAlarmId() const;
    String GetAlarmType() const;
    String GetMessage() const;
    bool GetActiveState() const;
    bool GetAckedState() const;
    bool GetConfirmedState() const;
    bool GetSuppressedState() const;
    std::int16_t GetSeverity() const;
    bool GetRetain() const;
    DateTime GetActiveStateChanged() const;
    DateTime GetAckedStateChanged() const;
    DateTime GetConfirmedStateChanged() const;
    DateTime GetSuppressedStateChanged() const;
    DateTime GetRetainChanged() const;
    DateTime GetAlarmChanged() const;
    // i from 0 to 9; ArgumentOutOfRangeException otherwise.
    String GetUserParameterName(int i) const;
    Kiv::System::Rsc::Services::RscVariant<512> GetUserParameterValue(int i) const;
    String GetComment() const;
    String GetLanguage() const;
    String GetUser() const;

    // The state rebuilt from the fields; an empty AlarmChanged becomes now.
    AlarmState GetAlarmState() const;

private:
    void DeclareFields();
    template <class T>
    void Set(std::uint32_t fieldIndex, const T& value);
    template <class T>
    T Read(std::uint32_t fieldIndex) const;
};

} // namespace Kiv::System::NmPayload::Alarms::Internal
