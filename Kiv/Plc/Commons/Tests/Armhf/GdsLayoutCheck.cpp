// Compiled for the device target (armhf) only, never run: the records of the
// GDS segment as every process of the device lays them out.
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/Shared/LayoutData.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferManagementSystem.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/DoubleBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/QuadBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/RingBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/SingleBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GdsSharedData.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Shared/GdsContext.hpp"

#include <cstddef>
#include <type_traits>

// Offsets inside records that hold library containers: the compiler's offsetof
// works there, it only warns that the standard does not promise it.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{

using T = Kiv::Plc::Commons::Internal::Gds::GdsSharedData;
namespace B = Kiv::Plc::Commons::Internal::Gds::Buffer::Shared;
namespace L = Kiv::Plc::Commons::Internal::Gds::Buffer::Layout::Shared;
namespace C = Kiv::Plc::Commons::Internal::Gds::Shared;
using M = T::Mutex;
using Single = B::SingleBuffer<T, M>;
using Quad = B::QuadBuffer<T, M>;
using Ring = B::RingBuffer<T, M>;

static_assert(sizeof(void*) == 4, "built for a 32-bit target");

// Variable infos and layout records.
static_assert(sizeof(L::VariableInfo) == 20 && alignof(L::VariableInfo) == 4);
static_assert(offsetof(L::VariableInfo, offset) == 12 && offsetof(L::VariableInfo, bitOffset) == 16);
static_assert(sizeof(L::VariableName) == 16);
static_assert(sizeof(L::LayoutData) == 28 && alignof(L::LayoutData) == 4);
static_assert(offsetof(L::LayoutData, memorySize) == 20 && offsetof(L::LayoutData, readOnly) == 24);

// The buffer table.
static_assert(sizeof(B::BufferManagementSystem) == 24 && alignof(B::BufferManagementSystem) == 4);
static_assert(sizeof(B::BufferManagementSystem::Map) == 20);

// The common header and the data block.
static_assert(std::is_standard_layout_v<B::BufferBase<T>>);
static_assert(offsetof(B::BufferBase<T>, kind) == 4 && offsetof(B::BufferBase<T>, layoutData) == 8 &&
              offsetof(B::BufferBase<T>, endianness) == 12 && offsetof(B::BufferBase<T>, dataValid) == 16);
static_assert(sizeof(B::DataBlock) == 8);

// Single and unsynchronised single.
static_assert(std::is_standard_layout_v<Single>);
static_assert(offsetof(Single, dataBlock) == 20 && offsetof(Single, mutex) == 24 &&
              offsetof(Single, block) == 48 && offsetof(Single, requestedSize) == 52);
static_assert(sizeof(Single) + sizeof(B::DataBlock) + 8 == 72, "Single of size 5");
static_assert(offsetof(B::SingleUnsyncedBuffer<T>, block) == 24 &&
              offsetof(B::SingleUnsyncedBuffer<T>, requestedSize) == 28);
static_assert(sizeof(B::SingleUnsyncedBuffer<T>) + sizeof(B::DataBlock) + 8 == 48, "SingleUnsynced of size 5");

// Double.
static_assert(std::is_standard_layout_v<B::DoubleBuffer<T>>);
static_assert(offsetof(B::DoubleBuffer<T>, size) == 20 && offsetof(B::DoubleBuffer<T>, blocks) == 28 &&
              offsetof(B::DoubleBuffer<T>, state) == 36 && offsetof(B::DoubleBuffer<T>, readState) == 40);
static_assert(sizeof(B::DoubleBuffer<T>) == 44);
static_assert(sizeof(B::DoubleBuffer<T>) + 2 * (sizeof(B::DataBlock) + B::DataBlock::Stride(5)) == 76,
              "Double of size 5");

// Quad.
static_assert(std::is_standard_layout_v<Quad>);
static_assert(offsetof(Quad, pairSlot) == 32 && offsetof(Quad, size) == 40 &&
              offsetof(Quad, writerMutex) == 44 && offsetof(Quad, readerMutex) == 68 &&
              offsetof(Quad, firstBlock) == 92 && offsetof(Quad, blocks) == 96 &&
              offsetof(Quad, copyOnWrite) == 112);
static_assert(sizeof(Quad) == 116);
static_assert(sizeof(Quad) + 4 * (sizeof(B::DataBlock) + B::DataBlock::Stride(5)) == 180,
              "Quad of size 5");

// Ring.
static_assert(std::is_standard_layout_v<Ring>);
static_assert(offsetof(Ring, size) == 28 && offsetof(Ring, capacity) == 36 &&
              offsetof(Ring, writeIndex) == 48 && offsetof(Ring, overwritten) == 52 &&
              offsetof(Ring, reading) == 53 && offsetof(Ring, mutex) == 56);
static_assert(sizeof(Ring) == 80);

// The context of connection building.
using Context = C::GdsContext<T>;
static_assert(sizeof(C::ContextStringSet) == 20 && sizeof(C::ContextComponentMap) == 20 &&
              sizeof(C::ConnectorConfigInfoList) == 16);
static_assert(offsetof(Context, connectedInPorts) == 20 && offsetof(Context, connectedComponents) == 80 &&
              offsetof(Context, optionalComponents) == 100 && offsetof(Context, invalidConnectorInfos) == 120 &&
              offsetof(Context, ignoredConnectorInfos) == 136 && offsetof(Context, useBackgroundDomain) == 152);
static_assert(sizeof(Context) == 156 && alignof(Context) == 4);

} // namespace
