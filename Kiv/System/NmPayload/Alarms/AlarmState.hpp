#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Kiv::System::NmPayload::Alarms
{

// One user parameter of an alarm: a name and a value of any type.
struct AlarmUserParameter
{
    String Name;
    Kiv::System::Rsc::Services::RscVariant<512> Value;
};

// An alarm as its source raises it and subscribers receive it.
struct AlarmState
{
    String AlarmId;
    String AlarmType;
    String Message;
    bool ActiveState = false;
    DateTime ActiveStateChanged;
    bool AckedState = true;
    DateTime AckedStateChanged;
    bool ConfirmedState = true;
    DateTime ConfirmedStateChanged;
    String Comment;
    String Language;
    String User;
    bool SuppressedState = false;
    DateTime SuppressedStateChanged;
    std::int16_t Severity = 500;
    bool Retain = false;
    DateTime RetainChanged;
    DateTime AlarmChanged;
    // At most the first 10 travel in a payload.
    std::vector<AlarmUserParameter> UserParameters;
};

// The severity clamped to 1..1000.
inline std::int16_t NormSeverity(std::int16_t severity)
{
    return std::clamp<std::int16_t>(severity, 1, 1000);
}

} // namespace Kiv::System::NmPayload::Alarms
