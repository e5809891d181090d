#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/KindBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/GdsBufferKind.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/RingBuffer.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

// A queue of at most capacity records under one mutex; a full ring drops its
// oldest unread record and says so through its overwritten flag.
template <class T>
class RingBuffer final : public KindBuffer<T, Shared::RingBuffer<T, typename T::Mutex>, RingBuffer<T>>
{
public:
    using Base = KindBuffer<T, Shared::RingBuffer<T, typename T::Mutex>, RingBuffer<T>>;
    using typename Base::SharedPart;
    // The record table is a second allocation.
    static void* SecondBlock(SharedPart& shared) noexcept { return shared.recordTable.get(); }
    static constexpr const char* InvalidMessage = "RingBuffer is invalid: no shared data allocated yet.";
    static constexpr const char* DestroyFailureMessage = "Unexpected error while destroying RingBuffer. {}";

    // ArgumentException "A ring capacity less than 2 is not allowed!" before
    // anything is allocated. Capacity and record size are configured: their
    // product and the footprint are computed in 64 bits and refused beyond 32.
    static std::shared_ptr<RingBuffer> Create(std::shared_ptr<Layout::IDataLayout> layout, std::uint32_t capacity,
                                              Kiv::Endianness endianness)
    {
        if (capacity < 2)
        {
            throw Kiv::System::Commons::ArgumentException("A ring capacity less than 2 is not allowed!");
        }
        SharedPart* shared = nullptr;
        const std::uint64_t recordSize = layout ? layout->GetMemorySize() : 0;
        const std::uint64_t total = std::uint64_t{capacity} * recordSize;
        if (layout && total != 0)
        {
            if (total > std::numeric_limits<std::uint32_t>::max())
            {
                throw Kiv::System::Commons::ArgumentOutOfRangeException(
                    Kiv::System::Commons::ArgumentOutOfRangeException::defaultMessage, "capacity", capacity);
            }
            const std::uint64_t rounded = (total + 3) / 4 * 4;
            const std::uint64_t blockSize = rounded / capacity;
            // Blocks stay aligned for their headers whatever the record size.
            const std::uint64_t stride =
                sizeof(Shared::DataBlock) + Shared::DataBlock::Stride(static_cast<std::uint32_t>(blockSize));
            const std::uint64_t footprint = sizeof(SharedPart) + capacity * stride;
            if (footprint > std::numeric_limits<std::uint32_t>::max())
            {
                throw Kiv::System::Commons::ArgumentOutOfRangeException(
                    Kiv::System::Commons::ArgumentOutOfRangeException::defaultMessage, "capacity", capacity);
            }
            void* place = Base::Allocate(footprint);
            void* table = nullptr;
            try
            {
                table = Base::Allocate(std::uint64_t{capacity} * sizeof(Shared::OffsetPtr<Shared::DataBlock>));
            }
            catch (...)
            {
                Base::Deallocate(place);
                throw;
            }
            shared = new (place) SharedPart;
            shared->header.InitHeader(static_cast<std::uint32_t>(GdsBufferKind::Ring), Base::RecordOf(layout),
                                      static_cast<std::uint32_t>(endianness));
            if (shared->mutex.Init() != 0)
            {
                Base::Deallocate(table);
                Base::Deallocate(place);
                throw Kiv::System::Commons::InvalidOperationException("Could not set up the mutex of a RingBuffer.");
            }
            shared->size = static_cast<std::uint32_t>(total);
            shared->memoryFootprint = static_cast<std::uint32_t>(footprint + capacity * sizeof(Shared::OffsetPtr<Shared::DataBlock>));
            shared->capacity = capacity;
            shared->recordCount = 0;
            shared->readIndex = 0;
            shared->writeIndex = 0;
            shared->overwritten = 0;
            shared->reading = 0;
            auto* records = static_cast<Shared::OffsetPtr<Shared::DataBlock>*>(table);
            auto* bytes = reinterpret_cast<std::uint8_t*>(shared) + sizeof(SharedPart);
            for (std::uint64_t i = 0; i < capacity; ++i)
            {
                new (&records[i]) Shared::OffsetPtr<Shared::DataBlock>(
                    Shared::DataBlock::Create(bytes + i * stride, static_cast<std::uint32_t>(blockSize)));
            }
            shared->recordTable = records;
            shared->firstBlock = records[0];
        }
        return std::make_shared<RingBuffer>(shared, std::move(layout), true);
    }

    RingBuffer(SharedPart* shared, std::shared_ptr<Layout::IDataLayout> layout, bool isOwner)
        : Base(shared, std::move(layout), isOwner)
    {
    }

    std::uint32_t GetMemorySize() const override { return Get().memoryFootprint; }
    std::uint32_t GetSize() const override { return Get().size; }
    bool IsEmpty() const override
    {
        SharedPart& shared = Get();
        return shared.header.dataValid.load(std::memory_order_seq_cst) == 0 || shared.recordCount == 0;
    }

    bool BeginRead(std::uint8_t*& data) override
    {
        bool overwritten = false;
        return BeginRead(data, overwritten);
    }

    // As BeginRead, and tells whether unread records were dropped since the
    // read before (the flag that a successful read clears).
    bool BeginRead(std::uint8_t*& data, bool& overwritten)
    {
        SharedPart& shared = Get();
        shared.mutex.Lock();
        overwritten = shared.overwritten != 0;
        if (shared.header.dataValid.load(std::memory_order_seq_cst) == 0 || shared.recordCount == 0)
        {
            shared.mutex.Unlock();
            data = nullptr;
            return false;
        }
        shared.reading = 1;
        shared.overwritten = 0;
        data = shared.recordTable[shared.readIndex]->data.get();
        shared.mutex.Unlock();
        return true;
    }

    void EndRead() override
    {
        SharedPart& shared = Get("SingleBufferRingBuffer is invalid: no shared data allocated yet.");
        shared.mutex.Lock();
        if (shared.reading != 0)
        {
            shared.reading = 0;
            --shared.recordCount;
            shared.readIndex = (shared.readIndex + 1) % shared.capacity;
        }
        shared.mutex.Unlock();
    }

    void BeginWrite(std::uint8_t*& data) override
    {
        SharedPart& shared = Get();
        shared.mutex.Lock();
        if (shared.recordCount == shared.capacity)
        {
            if (shared.reading != 0 && shared.writeIndex == shared.readIndex)
            {
                shared.writeIndex = (shared.writeIndex + 1) % shared.capacity;
                shared.recordCount = 1;
            }
            else
            {
                shared.readIndex = (shared.writeIndex + 1) % shared.capacity;
            }
            shared.overwritten = 1;
        }
        data = shared.recordTable[shared.writeIndex]->data.get();
    }

    void EndWrite(bool valid) override
    {
        SharedPart& shared = Get();
        shared.header.dataValid.store(valid ? 1 : 0, std::memory_order_seq_cst);
        if (valid)
        {
            shared.writeIndex = (shared.writeIndex + 1) % shared.capacity;
            if (shared.recordCount != shared.capacity)
            {
                ++shared.recordCount;
            }
        }
        shared.mutex.Unlock();
    }

private:
    using Base::Get;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
