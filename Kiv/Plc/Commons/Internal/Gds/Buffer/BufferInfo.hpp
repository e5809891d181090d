#pragma once

#include <cstdint>
#include <memory>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

class IGdsBuffer;

// A buffer identifier with the process-local object for it.
struct BufferInfo
{
    std::uint32_t bufferId = 0;
    std::shared_ptr<IGdsBuffer> buffer;

    static const BufferInfo Empty;
};

inline const BufferInfo BufferInfo::Empty{};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
