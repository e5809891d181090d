#pragma once

#include "Kiv/Plc/Commons/Domain/DcgResult.hpp"

namespace Kiv::Plc::Commons::Domain
{

// A component that takes part in download change; it vetoes one by returning
// DcgResult::CreateRefused from ChangeData or Changing.
class IPlcChangeComponent
{
public:
    virtual ~IPlcChangeComponent() = default;

    virtual DcgResult ChangeData() = 0;
    virtual DcgResult Changing(bool revert) = 0;
    virtual void Change(bool simulate) = 0;
    virtual void Changed() = 0;
};

} // namespace Kiv::Plc::Commons::Domain
