#pragma once

#include "Kiv/System/Rsc/Tests/RoundTrip/IPlainService.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

class PlainServiceImpl : public IPlainService
{
public:
    std::int32_t Twice(std::int32_t value) override { return 2 * value; }
    Security::SecurityToken SeenToken() override
    {
        return Security::SecurityContext::HasCurrent() ? Security::SecurityContext::GetCurrent().token : 0;
    }
};

} // namespace Kiv::System::Rsc::Tests::RoundTrip
