#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/OffsetPtr.hpp"

#include <atomic>
#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout::Shared
{
struct LayoutData;
}

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
{

// The common header of every buffer's shared part in the segment of T. The
// records are plain (standard layout, no virtual functions): another process
// reads them at its own address, where a dispatch pointer of the creator
// would mean nothing; the first word keeps the place such a pointer had.
// Each kind's record begins with this header as its first member.
template <class T>
struct BufferBase
{
    std::uintptr_t reserved;
    std::uint32_t kind;
    OffsetPtr<Layout::Shared::LayoutData> layoutData;
    std::uint32_t endianness;
    std::atomic<std::uint8_t> dataValid;

    void InitHeader(std::uint32_t kindValue, Layout::Shared::LayoutData* layout, std::uint32_t endiannessValue) noexcept
    {
        this->reserved = 0;
        this->kind = kindValue;
        this->layoutData = layout;
        this->endianness = endiannessValue;
        this->dataValid.store(0, std::memory_order_seq_cst);
    }
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
