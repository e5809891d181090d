#pragma once

#include <cstdint>

#include "Kiv/Plc/Commons/Internal/Esm/SharedSegmentData.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The time domain's segment: the time-model settings and calculations that
// every process schedules its periodic activities by.
class TimeDomainSharedData : public SharedSegmentData<TimeDomainSharedData>
{
public:
    static constexpr std::uint32_t DefaultSize = 1024;

    explicit TimeDomainSharedData(std::uint32_t size) : SharedSegmentData(size) {}
    ~TimeDomainSharedData() = default;
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
