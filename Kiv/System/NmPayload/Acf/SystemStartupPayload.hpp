#pragma once

#include "Kiv/BasicVersion.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

namespace Kiv::System::NmPayload::Acf
{

// The system starts up with this firmware version ("Kiv.System.Acf.SystemManager.Startup").
class SystemStartupPayload : public FieldsPayload<SystemStartupPayload, BasicVersion>
{
public:
    explicit SystemStartupPayload(const BasicVersion& version)
        : FieldsPayload("System starting up. Firmware version {}", version)
    {
    }
    explicit SystemStartupPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    BasicVersion GetVersion() const { return Get<0>(); }
};

} // namespace Kiv::System::NmPayload::Acf
