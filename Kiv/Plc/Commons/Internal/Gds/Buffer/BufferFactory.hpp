#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/DoubleBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/QuadBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/RingBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/SingleBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/GdsBufferKind.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/IGdsBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/IDataLayout.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferBase.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

// Makes buffers in the segment of T, and process-local objects for shared
// parts that exist already.
template <class T>
class BufferFactory
{
public:
    BufferFactory() = delete;

    // ArgumentException for the argument "bufferKind" for a kind without a
    // buffer class; the segment's bad_alloc when it is full.
    static std::shared_ptr<IGdsBuffer> Create(GdsBufferKind kind, const std::shared_ptr<Layout::IDataLayout>& layout,
                                              std::uint32_t dataSize, bool useMultiWriterMode,
                                              Kiv::Endianness endianness)
    {
        Layout::Shared::LayoutData* const record = BufferBase<T>::RecordOf(layout);
        const std::uint32_t layoutSize = layout ? layout->GetMemorySize() : 0;
        switch (kind)
        {
        case GdsBufferKind::Default:
            return QuadBuffer<T>::Create(layout, layoutSize, useMultiWriterMode, endianness);
        case GdsBufferKind::Single:
            return SingleBuffer<T, typename T::Mutex>::Create(layout, dataSize != 0 ? dataSize : layoutSize, endianness);
        case GdsBufferKind::SingleUnsynced:
            return SingleUnsyncedBuffer<T>::Create(layout, layoutSize, endianness);
        case GdsBufferKind::Quad:
            return QuadBuffer<T>::Create(layout, dataSize != 0 ? dataSize : layoutSize, useMultiWriterMode, endianness);
        case GdsBufferKind::Ring:
            return RingBuffer<T>::Create(layout, dataSize != 0 ? dataSize : 20, endianness);
        case GdsBufferKind::Double:
            return DoubleBuffer<T>::Create(layout, layout ? layout->GetMemorySize() : dataSize, endianness, record);
        default:
            throw Kiv::System::Commons::ArgumentException(Kiv::System::Commons::ArgumentException::defaultMessage,
                                                          "bufferKind", static_cast<std::uint32_t>(kind));
        }
    }

    // A new object, not owning, over the shared part of an existing buffer.
    static std::shared_ptr<BufferBase<T>> Attach(Shared::BufferBase<T>* shared)
    {
        const std::uint32_t kind = shared != nullptr ? shared->kind : 0;
        std::shared_ptr<Layout::IDataLayout> layout =
            BufferBase<T>::ViewOf(shared != nullptr ? shared->layoutData.get() : nullptr);
        switch (static_cast<GdsBufferKind>(kind))
        {
        case GdsBufferKind::Single:
            return std::make_shared<SingleBuffer<T, typename T::Mutex>>(
                reinterpret_cast<typename SingleBuffer<T, typename T::Mutex>::SharedPart*>(shared), layout, false);
        case GdsBufferKind::SingleUnsynced:
            return std::make_shared<SingleUnsyncedBuffer<T>>(
                reinterpret_cast<typename SingleUnsyncedBuffer<T>::SharedPart*>(shared), layout, false);
        case GdsBufferKind::Quad:
            return std::make_shared<QuadBuffer<T>>(reinterpret_cast<typename QuadBuffer<T>::SharedPart*>(shared),
                                                   layout, false);
        case GdsBufferKind::Ring:
            return std::make_shared<RingBuffer<T>>(reinterpret_cast<typename RingBuffer<T>::SharedPart*>(shared),
                                                   layout, false);
        case GdsBufferKind::Double:
            return std::make_shared<DoubleBuffer<T>>(reinterpret_cast<typename DoubleBuffer<T>::SharedPart*>(shared),
                                                     layout, false);
        default:
            throw Kiv::System::Commons::ArgumentException(Kiv::System::Commons::ArgumentException::defaultMessage,
                                                          "bufferKind", kind);
        }
    }
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
