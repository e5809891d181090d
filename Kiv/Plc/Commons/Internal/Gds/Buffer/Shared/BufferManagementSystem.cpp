#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferManagementSystem.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferFactory.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/KeyNotFoundException.hpp"

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::KeyNotFoundException;

BufferManagementSystem::BufferManagementSystem(GdsSharedData::SegmentManager* segmentManager)
    : bufferMap(GdsSharedData::Allocator<Value>(segmentManager)), nextBufferId(1)
{
}

template <class F>
void BufferManagementSystem::Locked(F&& f)
{
    // The segment's mutex is recursive: allocations inside f take it again.
    GdsSharedData::SegmentManager* const manager = this->bufferMap.get_allocator().get_segment_manager();
    manager->atomic_func(f);
}

std::uint32_t BufferManagementSystem::GenerateBufferID()
{
    const std::uint32_t id = this->nextBufferId.fetch_add(1, std::memory_order_seq_cst);
    if (id == 0)
    {
        throw InvalidOperationException("Could not find a valid BufferID.");
    }
    return id;
}

std::uint32_t BufferManagementSystem::AddBuffer(GdsBufferKind kind, std::uint32_t dataSize,
                                                std::shared_ptr<Layout::IDataLayout> layout,
                                                Kiv::Endianness endianness, bool useMultiWriterMode,
                                                std::shared_ptr<IGdsBuffer>& buffer)
{
    buffer = BufferFactory<GdsSharedData>::Create(kind, layout, dataSize, useMultiWriterMode, endianness);
    SharedPart* const part = static_cast<Buffer::BufferBase<GdsSharedData>&>(*buffer).GetSharedBuffer();
    std::uint32_t id = 0;
    bool inserted = false;
    Locked([&] {
        id = GenerateBufferID();
        inserted = this->bufferMap.emplace(id, OffsetPtr<SharedPart>(part)).second;
        if (!inserted)
        {
            this->nextBufferId.store(this->nextBufferId.load() - 1);
        }
    });
    if (!inserted)
    {
        throw ArgumentException("(Shared) Buffer with ID: {} already exists!", id);
    }
    return id;
}

void BufferManagementSystem::RemoveBuffer(std::uint32_t bufferId)
{
    std::size_t removed = 0;
    Locked([&] { removed = this->bufferMap.erase(bufferId); });
    if (removed == 0)
    {
        throw KeyNotFoundException("Could not find buffer with ID '{}'.", bufferId);
    }
}

bool BufferManagementSystem::TryGetBufferPtrByBufferID(std::uint32_t bufferId, std::shared_ptr<IGdsBuffer>& buffer)
{
    SharedPart* part = nullptr;
    bool found = false;
    Locked([&] {
        const auto at = this->bufferMap.find(bufferId);
        if (at != this->bufferMap.end())
        {
            found = true;
            part = at->second.get();
        }
    });
    if (!found)
    {
        buffer.reset();
        return false;
    }
    buffer = BufferFactory<GdsSharedData>::Attach(part);
    return true;
}

std::shared_ptr<IGdsBuffer> BufferManagementSystem::GetBufferPtrByBufferID(std::uint32_t bufferId)
{
    std::shared_ptr<IGdsBuffer> buffer;
    if (!TryGetBufferPtrByBufferID(bufferId, buffer))
    {
        throw KeyNotFoundException("Could not find buffer with ID '{}'.", bufferId);
    }
    return buffer;
}

void BufferManagementSystem::Clear()
{
    Locked([&] {
        this->bufferMap.clear();
        this->nextBufferId.store(1, std::memory_order_seq_cst);
    });
}

std::uint32_t BufferManagementSystem::RemoveEntriesOf(const SharedPart* part)
{
    std::uint32_t removed = 0;
    Locked([&] {
        for (auto at = this->bufferMap.begin(); at != this->bufferMap.end();)
        {
            if (at->second.get() == part)
            {
                at = this->bufferMap.erase(at);
                ++removed;
            }
            else
            {
                ++at;
            }
        }
    });
    return removed;
}

std::uint32_t BufferManagementSystem::GetCount()
{
    std::uint32_t count = 0;
    Locked([&] { count = static_cast<std::uint32_t>(this->bufferMap.size()); });
    return count;
}

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
