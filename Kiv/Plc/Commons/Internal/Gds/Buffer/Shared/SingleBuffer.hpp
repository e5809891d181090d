#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferBase.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/DataBlock.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/OffsetPtr.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/ProcessSharedMutex.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
{

// The shared part of a single buffer: one block, one mutex held from the
// begin to the end of every read and every write.
template <class T, class M>
struct SingleBuffer
{
    BufferBase<T> header;
    OffsetPtr<DataBlock> dataBlock; // null when the size is 0
    ProcessSharedMutex mutex;
    OffsetPtr<DataBlock> block;
    std::uint32_t requestedSize;
};

// The shared part of an unsynchronised single buffer: one block, no lock; a
// reader may see a write half done.
template <class T>
struct SingleUnsyncedBuffer
{
    BufferBase<T> header;
    OffsetPtr<DataBlock> dataBlock; // null when the size is 0
    OffsetPtr<DataBlock> block;
    std::uint32_t requestedSize;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
