#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

namespace Kiv::System::NmPayload::Plc
{

// Forcing of PLC variables was enabled or disabled ("Kiv.Plc.Gds.ForceManager.ModeChanged");
// field 0 is the finished text.
class ForceInformationPayload : public FieldsPayload<ForceInformationPayload, bool>
{
public:
    explicit ForceInformationPayload(bool active) : FieldsPayload(Text(active), active) {}
    explicit ForceInformationPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    bool IsActive() const { return Get<0>(); }
    String BuildFormatString() const { return Text(IsActive()); }

private:
    static String Text(bool active)
    {
        return String::Format("Force mode changed to '{}'", active ? "Enabled" : "Disabled");
    }
};

} // namespace Kiv::System::NmPayload::Plc
