#pragma once

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

class RscServerContext;

// The server side of one remote service in one session.
class IRscServiceStub
{
public:
    virtual ~IRscServiceStub() = default;

    // Reads the arguments of method methodNumber from the request, calls the
    // implementation and writes the answer; an unknown number ends the request
    // with 0x40000003.
    virtual void Invoke(std::int32_t methodNumber, RscServerContext& context) = 0;
};

} // namespace Kiv::System::Rsc::Services
