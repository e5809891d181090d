#pragma once

namespace Kiv::Plc::Commons::Zorl
{

// A component that extends the IEC program runtime. The PLC domain only
// recognises it; what it offers comes with the runtime that uses it.
class IIecExtensionComponent
{
public:
    virtual ~IIecExtensionComponent() = default;
};

} // namespace Kiv::Plc::Commons::Zorl
