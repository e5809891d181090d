#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferBase.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/DataBlock.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/OffsetPtr.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/ProcessSharedMutex.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
{

// The shared part of a ring buffer: a queue of at most capacity records, one
// block each, under one mutex. A writer holds the mutex from begin to end; a
// reader only inside its begin and its end, and the reading flag keeps
// writers off the block being read meanwhile.
template <class T, class M>
struct RingBuffer
{
    BufferBase<T> header;
    OffsetPtr<OffsetPtr<DataBlock>> recordTable;
    OffsetPtr<DataBlock> firstBlock;
    std::uint32_t size;
    std::uint32_t memoryFootprint;
    std::uint32_t capacity;
    std::uint32_t recordCount;
    std::uint32_t readIndex;
    std::uint32_t writeIndex;
    std::uint8_t overwritten;
    std::uint8_t reading;
    ProcessSharedMutex mutex;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
