#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/KindBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/GdsBufferKind.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/QuadBuffer.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

// Four slots: readers always take the slot written last, the writer never
// writes the slot being read nor the one it wrote last in its pair, so that
// neither side waits for the other (see Shared::QuadBuffer).
template <class T>
class QuadBuffer final : public KindBuffer<T, Shared::QuadBuffer<T, typename T::Mutex>, QuadBuffer<T>>
{
public:
    using Base = KindBuffer<T, Shared::QuadBuffer<T, typename T::Mutex>, QuadBuffer<T>>;
    using typename Base::SharedPart;
    static constexpr const char* InvalidMessage = "QuadBuffer is invalid: no shared data allocated yet.";
    static constexpr const char* DestroyFailureMessage = "Unexpected error while destroying IoQuadBuffer. {}";

    static std::shared_ptr<QuadBuffer> Create(std::shared_ptr<Layout::IDataLayout> layout, std::uint32_t size,
                                              bool copyOnWrite, Kiv::Endianness endianness)
    {
        SharedPart* shared = nullptr;
        if (layout)
        {
            // The size is configured: the footprint is computed in 64 bits.
            const std::uint64_t stride = Shared::DataBlock::Stride(size);
            const std::uint64_t footprint = sizeof(SharedPart) + 4 * (sizeof(Shared::DataBlock) + stride);
            if (footprint > std::numeric_limits<std::uint32_t>::max())
            {
                throw Kiv::System::Commons::ArgumentOutOfRangeException(
                    Kiv::System::Commons::ArgumentOutOfRangeException::defaultMessage, "dataSize", size);
            }
            void* place = Base::Allocate(footprint);
            shared = new (place) SharedPart;
            shared->header.InitHeader(static_cast<std::uint32_t>(GdsBufferKind::Quad),
                                      Base::RecordOf(layout), static_cast<std::uint32_t>(endianness));
            if (shared->writerMutex.Init() != 0 || shared->readerMutex.Init() != 0)
            {
                Base::Deallocate(place);
                throw Kiv::System::Commons::InvalidOperationException("Could not set up the mutexes of a QuadBuffer.");
            }
            shared->readingIndex.store(0);
            shared->latestIndex.store(0);
            shared->writingIndex.store(1);
            shared->pairSlot[0].store(0);
            shared->pairSlot[1].store(0);
            shared->size = size;
            shared->copyOnWrite = copyOnWrite ? 1 : 0;
            shared->firstBlock = nullptr;
            for (auto& block : shared->blocks)
            {
                block = nullptr;
            }
            if (size != 0)
            {
                auto* bytes = reinterpret_cast<std::uint8_t*>(shared) + sizeof(SharedPart);
                for (std::uint64_t i = 0; i < 4; ++i)
                {
                    shared->blocks[i] = Shared::DataBlock::Create(bytes + i * (sizeof(Shared::DataBlock) + stride),
                                                                  static_cast<std::uint32_t>(stride));
                }
                shared->firstBlock = shared->blocks[0];
            }
        }
        return std::make_shared<QuadBuffer>(shared, std::move(layout), true);
    }

    QuadBuffer(SharedPart* shared, std::shared_ptr<Layout::IDataLayout> layout, bool isOwner)
        : Base(shared, std::move(layout), isOwner)
    {
    }

    std::uint32_t GetMemorySize() const override
    {
        return static_cast<std::uint32_t>(sizeof(SharedPart) +
                                          4 * (sizeof(Shared::DataBlock) + Shared::DataBlock::Stride(Get().size)));
    }
    std::uint32_t GetSize() const override { return Get().size; }
    bool IsEmpty() const override { return Get().header.dataValid.load(std::memory_order_seq_cst) == 0; }

    bool BeginRead(std::uint8_t*& data) override
    {
        SharedPart& shared = Get();
        if (shared.size == 0)
        {
            data = nullptr;
            return shared.header.dataValid.load(std::memory_order_seq_cst) != 0;
        }
        shared.readerMutex.Lock();
        std::uint32_t latest;
        do
        {
            latest = shared.latestIndex.load(std::memory_order_seq_cst);
            shared.readingIndex.exchange(latest, std::memory_order_seq_cst);
        } while (latest != shared.latestIndex.load(std::memory_order_seq_cst));
        data = shared.blocks[latest]->data.get();
        return shared.header.dataValid.load(std::memory_order_seq_cst) != 0;
    }

    void EndRead() override
    {
        SharedPart& shared = Get();
        if (shared.size != 0)
        {
            shared.readerMutex.Unlock();
        }
    }

    void BeginWrite(std::uint8_t*& data) override
    {
        SharedPart& shared = Get();
        if (shared.size == 0)
        {
            data = nullptr;
            return;
        }
        shared.writerMutex.Lock();
        const std::uint32_t pair = 1 - (shared.readingIndex.load(std::memory_order_seq_cst) & 1);
        const std::uint32_t slot = pair | (~shared.pairSlot[pair].load(std::memory_order_seq_cst) & 2);
        shared.writingIndex.store(slot, std::memory_order_seq_cst);
        if (shared.copyOnWrite != 0)
        {
            const Shared::DataBlock& latest = *shared.blocks[shared.latestIndex.load(std::memory_order_seq_cst)];
            std::memcpy(shared.blocks[slot]->data.get(), latest.data.get(), latest.byteCount);
        }
        data = shared.blocks[slot]->data.get();
    }

    // The flag is stored before the slot is published: a reader that takes
    // the new slot also finds its flag.
    void EndWrite(bool valid) override
    {
        SharedPart& shared = Get();
        if (shared.size == 0)
        {
            return;
        }
        const std::uint32_t slot = shared.writingIndex.load(std::memory_order_seq_cst);
        shared.header.dataValid.store(valid ? 1 : 0, std::memory_order_seq_cst);
        shared.pairSlot[slot & 1].store(slot, std::memory_order_seq_cst);
        shared.latestIndex.store(slot, std::memory_order_seq_cst);
        shared.writerMutex.Unlock();
    }

private:
    using Base::Get;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
