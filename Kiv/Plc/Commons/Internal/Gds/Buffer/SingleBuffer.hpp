#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/KindBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/GdsBufferKind.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/SingleBuffer.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

// One block under one process-shared mutex held from the begin to the end of
// every read and every write.
template <class T, class M>
class SingleBuffer final : public KindBuffer<T, Shared::SingleBuffer<T, M>, SingleBuffer<T, M>>
{
public:
    using Base = KindBuffer<T, Shared::SingleBuffer<T, M>, SingleBuffer<T, M>>;
    using typename Base::SharedPart;
    static constexpr const char* InvalidMessage = "SingleBuffer is invalid: no shared data allocated yet.";
    static constexpr const char* DestroyFailureMessage = "Unexpected error while destroying SingleBuffer. {}";

    static std::shared_ptr<SingleBuffer> Create(std::shared_ptr<Layout::IDataLayout> layout, std::uint32_t size,
                                                Kiv::Endianness endianness)
    {
        SharedPart* shared = nullptr;
        if (layout)
        {
            const std::uint32_t a = Shared::DataBlock::Stride(size);
            void* place = Base::Allocate(std::uint64_t{sizeof(SharedPart)} + sizeof(Shared::DataBlock) + a);
            shared = new (place) SharedPart;
            shared->header.InitHeader(static_cast<std::uint32_t>(GdsBufferKind::Single),
                                      Base::RecordOf(layout), static_cast<std::uint32_t>(endianness));
            if (shared->mutex.Init() != 0)
            {
                Base::Deallocate(place);
                throw Kiv::System::Commons::InvalidOperationException("Could not set up the mutex of a SingleBuffer.");
            }
            shared->requestedSize = size;
            shared->block = Shared::DataBlock::Create(reinterpret_cast<std::uint8_t*>(shared) + sizeof(SharedPart),
                                                      (size + 3) / 4 * 4);
            shared->dataBlock = size != 0 ? shared->block.get() : nullptr;
        }
        return std::make_shared<SingleBuffer>(shared, std::move(layout), true);
    }

    SingleBuffer(SharedPart* shared, std::shared_ptr<Layout::IDataLayout> layout, bool isOwner)
        : Base(shared, std::move(layout), isOwner)
    {
    }

    std::uint32_t GetMemorySize() const override
    {
        return static_cast<std::uint32_t>(sizeof(SharedPart) + sizeof(Shared::DataBlock) + Get().block->byteCount);
    }
    std::uint32_t GetSize() const override { return Get().block->byteCount; }
    bool IsEmpty() const override
    {
        Get();
        return false;
    }

    bool BeginRead(std::uint8_t*& data) override
    {
        SharedPart& shared = Get();
        shared.mutex.Lock();
        data = shared.dataBlock ? shared.dataBlock->data.get() : nullptr;
        return shared.header.dataValid.load(std::memory_order_seq_cst) != 0;
    }
    void EndRead() override { Get().mutex.Unlock(); }
    void BeginWrite(std::uint8_t*& data) override
    {
        SharedPart& shared = Get();
        shared.mutex.Lock();
        data = shared.dataBlock ? shared.dataBlock->data.get() : nullptr;
    }
    // The flag is stored before the unlock: a reader that takes the mutex
    // next sees the data together with its own flag.
    void EndWrite(bool valid) override
    {
        SharedPart& shared = Get();
        shared.header.dataValid.store(valid ? 1 : 0, std::memory_order_seq_cst);
        shared.mutex.Unlock();
    }

private:
    using Base::Get;
};

// One block without any lock: a reader may see a write half done.
template <class T>
class SingleUnsyncedBuffer final : public KindBuffer<T, Shared::SingleUnsyncedBuffer<T>, SingleUnsyncedBuffer<T>>
{
public:
    using Base = KindBuffer<T, Shared::SingleUnsyncedBuffer<T>, SingleUnsyncedBuffer<T>>;
    using typename Base::SharedPart;
    static constexpr const char* InvalidMessage = "SingleUnsyncedBuffer is invalid: no shared data allocated yet.";
    static constexpr const char* DestroyFailureMessage = "Unexpected error while destroying SingleUnsyncedBuffer. {}";

    static std::shared_ptr<SingleUnsyncedBuffer> Create(std::shared_ptr<Layout::IDataLayout> layout,
                                                        std::uint32_t size, Kiv::Endianness endianness)
    {
        SharedPart* shared = nullptr;
        if (layout)
        {
            const std::uint32_t a = Shared::DataBlock::Stride(size);
            void* place = Base::Allocate(std::uint64_t{sizeof(SharedPart)} + sizeof(Shared::DataBlock) + a);
            shared = new (place) SharedPart;
            shared->header.InitHeader(static_cast<std::uint32_t>(GdsBufferKind::SingleUnsynced),
                                      Base::RecordOf(layout), static_cast<std::uint32_t>(endianness));
            shared->requestedSize = size;
            shared->block = Shared::DataBlock::Create(reinterpret_cast<std::uint8_t*>(shared) + sizeof(SharedPart),
                                                      (size + 3) / 4 * 4);
            shared->dataBlock = size != 0 ? shared->block.get() : nullptr;
        }
        return std::make_shared<SingleUnsyncedBuffer>(shared, std::move(layout), true);
    }

    SingleUnsyncedBuffer(SharedPart* shared, std::shared_ptr<Layout::IDataLayout> layout, bool isOwner)
        : Base(shared, std::move(layout), isOwner)
    {
    }

    std::uint32_t GetMemorySize() const override
    {
        return static_cast<std::uint32_t>(sizeof(SharedPart) + sizeof(Shared::DataBlock) + Get().block->byteCount);
    }
    std::uint32_t GetSize() const override { return Get().block->byteCount; }
    bool IsEmpty() const override
    {
        Get();
        return false;
    }
    bool BeginRead(std::uint8_t*& data) override
    {
        SharedPart& shared = Get();
        data = shared.dataBlock ? shared.dataBlock->data.get() : nullptr;
        return shared.header.dataValid.load(std::memory_order_seq_cst) != 0;
    }
    void EndRead() override { Get(); }
    void BeginWrite(std::uint8_t*& data) override
    {
        SharedPart& shared = Get();
        data = shared.dataBlock ? shared.dataBlock->data.get() : nullptr;
    }
    void EndWrite(bool valid) override { Get().header.dataValid.store(valid ? 1 : 0, std::memory_order_seq_cst); }

private:
    using Base::Get;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
