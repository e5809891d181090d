#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/OffsetPtr.hpp"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
{

// One data area of a buffer's shared part: its byte count and a pointer to the
// bytes that follow the header directly.
struct DataBlock
{
    std::uint32_t byteCount;
    OffsetPtr<std::uint8_t> data;

    // Size of a data area of byteCount bytes rounded so that the next block
    // behind it is aligned: a multiple of 4 on the device.
    static constexpr std::uint32_t Stride(std::uint32_t byteCount) noexcept
    {
        constexpr std::uint32_t a = alignof(DataBlock) < 4 ? 4 : alignof(DataBlock);
        return (byteCount + a - 1) / a * a;
    }

    // Builds a block at place with its zeroed data right behind the header.
    static DataBlock* Create(void* place, std::uint32_t byteCount) noexcept
    {
        auto* block = new (place) DataBlock{byteCount, nullptr};
        std::uint8_t* data = static_cast<std::uint8_t*>(place) + sizeof(DataBlock);
        for (std::uint32_t i = 0; i < byteCount; ++i)
        {
            data[i] = 0;
        }
        block->data = data;
        return block;
    }
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
