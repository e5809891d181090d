#pragma once

#include "Kiv/Plc/Commons/Endianness.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/GdsBufferKind.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferBase.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/OffsetPtr.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GdsSharedData.hpp"

#include <boost/container/map.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

class IGdsBuffer;

namespace Layout
{
class IDataLayout;
}

namespace Shared
{

// The table of GDS buffers in the GDS segment, the named object
// "SharedBufferManagementSystem": buffer identifier to the buffer's shared
// part. Every process that maps the segment changes and reads it; each
// operation holds the segment's own process-shared lock while it touches the
// map, so the record keeps its plain layout (map, then counter) and needs no
// lock of its own. Entries do not own buffers: the owner of a buffer removes
// its entry before it frees the shared part.
class BufferManagementSystem
{
public:
    using SharedPart = BufferBase<GdsSharedData>;
    using Value = std::pair<const std::uint32_t, OffsetPtr<SharedPart>>;
    using Map = boost::container::map<std::uint32_t, OffsetPtr<SharedPart>, std::less<std::uint32_t>,
                                      GdsSharedData::Allocator<Value>>;

    explicit BufferManagementSystem(GdsSharedData::SegmentManager* segmentManager);
    // Returns every node to the segment; the buffers stay.
    ~BufferManagementSystem() = default;

    BufferManagementSystem(const BufferManagementSystem&) = delete;
    BufferManagementSystem& operator=(const BufferManagementSystem&) = delete;

    // InvalidOperationException "Could not find a valid BufferID." when the
    // counter wrapped; the next call returns 1.
    std::uint32_t GenerateBufferID();
    std::uint32_t AddBuffer(GdsBufferKind kind, std::uint32_t dataSize, std::shared_ptr<Layout::IDataLayout> layout,
                            Kiv::Endianness endianness, bool useMultiWriterMode, std::shared_ptr<IGdsBuffer>& buffer);
    // KeyNotFoundException "Could not find buffer with ID '<id>'.".
    void RemoveBuffer(std::uint32_t bufferId);
    bool TryGetBufferPtrByBufferID(std::uint32_t bufferId, std::shared_ptr<IGdsBuffer>& buffer);
    std::shared_ptr<IGdsBuffer> GetBufferPtrByBufferID(std::uint32_t bufferId);
    void Clear();

    // Removes every entry that names the shared part; for its owner, before
    // it frees the part. Returns the number removed.
    std::uint32_t RemoveEntriesOf(const SharedPart* part);
    // Sets the next identifier to hand out.
    void SetNextBufferId(std::uint32_t value) noexcept { this->nextBufferId.store(value, std::memory_order_seq_cst); }
    std::uint32_t GetCount();

private:
    // Runs f under the segment's lock.
    template <class F>
    void Locked(F&& f);

    Map bufferMap;
    std::atomic<std::uint32_t> nextBufferId;
};

} // namespace Shared
} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
