#pragma once

#include "Kiv/Plc/Commons/Endianness.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/GdsBufferKind.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

class IGdsBuffer;

namespace Layout
{
class IDataLayout;
}

// The table of GDS buffers by identifier, shared by every process that maps
// the GDS segment.
class IGdsBufferManagement
{
public:
    virtual ~IGdsBufferManagement() = default;

    virtual std::uint32_t AddBuffer(GdsBufferKind kind, std::uint32_t dataSize,
                                    std::shared_ptr<Layout::IDataLayout> layout, Kiv::Endianness endianness,
                                    bool useMultiWriterMode, std::shared_ptr<IGdsBuffer>& buffer) = 0;
    virtual void RemoveBuffer(std::uint32_t bufferId) = 0;
    virtual bool TryGetBufferPtrByBufferID(std::uint32_t bufferId, std::shared_ptr<IGdsBuffer>& buffer) = 0;
    virtual std::shared_ptr<IGdsBuffer> GetBufferPtrByBufferID(std::uint32_t bufferId) = 0;
    virtual void Clear() = 0;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
