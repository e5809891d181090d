#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferBase.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/DataBlock.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/OffsetPtr.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/ProcessSharedMutex.hpp"

#include <atomic>
#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
{

// The shared part of a quad buffer: four slots in two pairs. A slot index
// has the pair in bit 0 and the slot within the pair in bit 1. The writer
// fills the slot of the pair the readers do not use that it did not write
// last, so readers and writers never wait for each other; writers queue on
// writerMutex, readers on readerMutex.
template <class T, class M>
struct QuadBuffer
{
    BufferBase<T> header;
    std::atomic<std::uint32_t> readingIndex;
    std::atomic<std::uint32_t> latestIndex;
    std::atomic<std::uint32_t> writingIndex;
    std::atomic<std::uint32_t> pairSlot[2];
    std::uint32_t size;
    ProcessSharedMutex writerMutex;
    ProcessSharedMutex readerMutex;
    OffsetPtr<DataBlock> firstBlock;
    OffsetPtr<DataBlock> blocks[4];
    std::uint8_t copyOnWrite;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
