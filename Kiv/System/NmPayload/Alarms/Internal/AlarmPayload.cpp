#include "Kiv/System/NmPayload/Alarms/Internal/AlarmPayload.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/NmPayload/PayloadField.hpp"

#include <algorithm>
#include <limits>

namespace Kiv::System::NmPayload::Alarms::Internal
{

namespace
{

enum FieldIndex : std::uint32_t
{
    AlarmId = 1,
    AlarmType,
    Message,
    ActiveState,
    AckedState,
    ConfirmedState,
    SuppressedState,
    Severity,
    Retain,
    ActiveStateChanged,
    AckedStateChanged,
    ConfirmedStateChanged,
    SuppressedStateChanged,
    RetainChanged,
    AlarmChanged,
    UserParameterCount,
    FirstUserParameterName,
    FirstUserParameterValue = FirstUserParameterName + AlarmPayload::MaxUserParameters,
    Comment = FirstUserParameterValue + AlarmPayload::MaxUserParameters,
    Language,
    User,
};

constexpr const char* FormatString = "alarm id:\"{0}\", type:\"{1}\", message:\"{2}\", active:\"{3}\", "
                                     "acked:\"{4}\", confirmed:\"{5}\", suppressed:\"{6}\", severity:\"{7}\", "
                                     "retain:\"{8}\", comment:\"{36}\", language:\"{37}\", user:\"{38}\"";

std::uint32_t CheckedUserParameter(int i)
{
    if (i < 0 || i >= AlarmPayload::MaxUserParameters)
    {
        throw Kiv::System::Commons::ArgumentOutOfRangeException(
            Kiv::System::Commons::ArgumentOutOfRangeException::defaultMessage, "i", i);
    }
    return static_cast<std::uint32_t>(i);
}

} // namespace

AlarmPayload::AlarmPayload(const String& alarmId, const String& alarmType, const String& message, bool activeState,
    bool ackedState, bool confirmedState, bool suppressedState, std::int16_t severity, bool retain,
    const String& comment, const String& language, const String& user)
    : SpecializedPayload(FormatString)
{
    DeclareFields();
    Set(AlarmId, alarmId);
    Set(AlarmType, alarmType);
    Set(Message, message);
    Set(ActiveState, activeState);
    Set(AckedState, ackedState);
    Set(ConfirmedState, confirmedState);
    Set(SuppressedState, suppressedState);
    Set(Severity, severity);
    Set(Retain, retain);
    Set(Comment, comment);
    Set(Language, language);
    Set(User, user);
}

AlarmPayload::AlarmPayload(const std::tuple<const char*, const char*, const char*, bool, bool, bool, bool,
    std::int16_t, bool, const char*, const char*, const char*>& arguments)
    : AlarmPayload(std::make_from_tuple<AlarmPayload>(arguments))
{
}

AlarmPayload::AlarmPayload(const AlarmState& state)
    : AlarmPayload(state.AlarmId, state.AlarmType, state.Message, state.ActiveState, state.AckedState,
          state.ConfirmedState, state.SuppressedState, state.Severity, state.Retain, state.Comment, state.Language,
          state.User)
{
    Set(ActiveStateChanged, state.ActiveStateChanged);
    Set(AckedStateChanged, state.AckedStateChanged);
    Set(ConfirmedStateChanged, state.ConfirmedStateChanged);
    Set(SuppressedStateChanged, state.SuppressedStateChanged);
    Set(RetainChanged, state.RetainChanged);
    Set(AlarmChanged, state.AlarmChanged);
    const std::size_t count = std::min<std::size_t>(state.UserParameters.size(), std::numeric_limits<std::int16_t>::max());
    Set(UserParameterCount, static_cast<std::int16_t>(count));
    for (std::uint32_t i = 0; i < MaxUserParameters; ++i)
    {
        if (i < state.UserParameters.size())
        {
            Set(FirstUserParameterName + i, state.UserParameters[i].Name);
            Set(FirstUserParameterValue + i, state.UserParameters[i].Value);
        }
        else
        {
            Set(FirstUserParameterName + i, String());
            Set(FirstUserParameterValue + i, String());
        }
    }
}

AlarmPayload::AlarmPayload(const Nm::Notification& notification) : SpecializedPayload(notification)
{
    DeclareFields();
}

void AlarmPayload::DeclareFields()
{
    auto& payload = GetPayload();
    for (const RscType type : {RscType::String, RscType::String, RscType::String, RscType::Bool, RscType::Bool,
             RscType::Bool, RscType::Bool, RscType::Int16, RscType::Bool})
    {
        payload.AddField(type);
    }
    for (int i = 0; i < 6; ++i)
    {
        payload.AddField(RscType::DateTime);
    }
    payload.AddField(RscType::Int16);
    for (int i = 0; i < MaxUserParameters; ++i)
    {
        payload.AddField(RscType::String);
    }
    for (int i = 0; i < MaxUserParameters; ++i)
    {
        payload.AddField(RscType::Struct);
    }
    for (int i = 0; i < 3; ++i)
    {
        payload.AddField(RscType::String);
    }
}

template <class T>
void AlarmPayload::Set(std::uint32_t fieldIndex, const T& value)
{
    GetPayload().SetFieldValue(fieldIndex, ToField(value));
}

template <class T>
T AlarmPayload::Read(std::uint32_t fieldIndex) const
{
    return ReadField<T>(GetPayload(), fieldIndex);
}

String AlarmPayload::GetAlarmId() const { return Read<String>(AlarmId); }
String AlarmPayload::GetAlarmType() const { return Read<String>(AlarmType); }
String AlarmPayload::GetMessage() const { return Read<String>(Message); }
bool AlarmPayload::GetActiveState() const { return Read<bool>(ActiveState); }
bool AlarmPayload::GetAckedState() const { return Read<bool>(AckedState); }
bool AlarmPayload::GetConfirmedState() const { return Read<bool>(ConfirmedState); }
bool AlarmPayload::GetSuppressedState() const { return Read<bool>(SuppressedState); }
std::int16_t AlarmPayload::GetSeverity() const { return Read<std::int16_t>(Severity); }
bool AlarmPayload::GetRetain() const { return Read<bool>(Retain); }
DateTime AlarmPayload::GetActiveStateChanged() const { return Read<DateTime>(ActiveStateChanged); }
DateTime AlarmPayload::GetAckedStateChanged() const { return Read<DateTime>(AckedStateChanged); }
DateTime AlarmPayload::GetConfirmedStateChanged() const { return Read<DateTime>(ConfirmedStateChanged); }
DateTime AlarmPayload::GetSuppressedStateChanged() const { return Read<DateTime>(SuppressedStateChanged); }
DateTime AlarmPayload::GetRetainChanged() const { return Read<DateTime>(RetainChanged); }
DateTime AlarmPayload::GetAlarmChanged() const { return Read<DateTime>(AlarmChanged); }
String AlarmPayload::GetComment() const { return Read<String>(Comment); }
String AlarmPayload::GetLanguage() const { return Read<String>(Language); }
String AlarmPayload::GetUser() const { return Read<String>(User); }

String AlarmPayload::GetUserParameterName(int i) const
{
    return Read<String>(FirstUserParameterName + CheckedUserParameter(i));
}

Kiv::System::Rsc::Services::RscVariant<512> AlarmPayload::GetUserParameterValue(int i) const
{
    return Read<Field>(FirstUserParameterValue + CheckedUserParameter(i));
}

AlarmState AlarmPayload::GetAlarmState() const
{
    AlarmState state;
    state.AlarmId = GetAlarmId();
    state.AlarmType = GetAlarmType();
    state.Message = GetMessage();
    state.ActiveState = GetActiveState();
    state.AckedState = GetAckedState();
    state.ConfirmedState = GetConfirmedState();
    state.SuppressedState = GetSuppressedState();
    state.Severity = GetSeverity();
    state.Retain = GetRetain();
    state.ActiveStateChanged = GetActiveStateChanged();
    state.AckedStateChanged = GetAckedStateChanged();
    state.ConfirmedStateChanged = GetConfirmedStateChanged();
    state.SuppressedStateChanged = GetSuppressedStateChanged();
    state.RetainChanged = GetRetainChanged();
    state.AlarmChanged = GetAlarmChanged();
    state.Comment = GetComment();
    state.Language = GetLanguage();
    state.User = GetUser();
    if (state.AlarmChanged.IsEmpty())
    {
        state.AlarmChanged = DateTime::GetUtcNow();
    }
    const int count = Read<std::int16_t>(UserParameterCount);
    for (int i = 0; i < count && i < MaxUserParameters; ++i)
    {
        state.UserParameters.push_back({GetUserParameterName(i), GetUserParameterValue(i)});
    }
    return state;
}

} // namespace Kiv::System::NmPayload::Alarms::Internal
