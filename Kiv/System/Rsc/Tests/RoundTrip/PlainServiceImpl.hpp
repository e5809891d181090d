#pragma once

#include "Kiv/System/Rsc/Tests/RoundTrip/IPlainService.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

class PlainServiceImpl : public IPlainService
{
public:
    std::int32_t Twice(std::int32_t value) override { return 2 * value; }
};

} // namespace Kiv::System::Rsc::Tests::RoundTrip
