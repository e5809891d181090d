#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <vector>

namespace Kiv::System::Nm
{

// Every payload: its type and its fields, field 0 being the format string from
// which ToString renders the payload as text.
class IPayload
{
public:
    virtual ~IPayload() = default;

    virtual PayloadTypeId GetId() const = 0;
    virtual String GetName() const = 0;
    virtual const std::vector<Kiv::System::Rsc::Services::RscVariant<512>>& GetAsRawPayloadType() const = 0;
    virtual String ToString() const = 0;
};

} // namespace Kiv::System::Nm
