#pragma once

#include <cstdint>

#include "Kiv/Plc/Commons/Internal/Esm/SharedSegmentData.hpp"

namespace Kiv::Plc::Commons::Esm
{

// The segment of the named real-time events of both versions: created by
// RtEventManager2 in the process that runs the tasks, opened by the proxies
// in the others.
class RtEventManagerSharedData : public Kiv::Plc::Commons::Internal::Esm::SharedSegmentData<RtEventManagerSharedData>
{
public:
    // 1 MiB.
    static constexpr std::uint32_t DefaultSize = 1u << 20;

    explicit RtEventManagerSharedData(std::uint32_t size) : SharedSegmentData(size) {}
    ~RtEventManagerSharedData() = default;
};

} // namespace Kiv::Plc::Commons::Esm
