#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferBase.hpp"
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
class SingleBuffer final : public BufferBase<T>
{
public:
    using SharedPart = Shared::SingleBuffer<T, M>;

    static std::shared_ptr<SingleBuffer> Create(std::shared_ptr<Layout::IDataLayout> layout, std::uint32_t size,
                                                Kiv::Endianness endianness)
    {
        SharedPart* shared = nullptr;
        if (layout)
        {
            const std::uint32_t a = Shared::DataBlock::Stride(size);
            void* place = BufferBase<T>::Allocate(std::uint64_t{sizeof(SharedPart)} + sizeof(Shared::DataBlock) + a);
            shared = new (place) SharedPart;
            shared->header.InitHeader(static_cast<std::uint32_t>(GdsBufferKind::Single),
                                      BufferBase<T>::RecordOf(layout), static_cast<std::uint32_t>(endianness));
            if (shared->mutex.Init() != 0)
            {
                BufferBase<T>::Deallocate(place);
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
        : BufferBase<T>(isOwner, std::move(layout)), sharedBuffer(shared)
    {
    }

    ~SingleBuffer() override
    {
        if (this->isOwner && this->sharedBuffer != nullptr)
        {
            this->FreeSharedPart(this->sharedBuffer, nullptr, "Unexpected error while destroying SingleBuffer. {}");
            this->sharedBuffer = nullptr;
        }
    }

    Shared::BufferBase<T>* GetSharedBuffer() const override
    {
        return this->sharedBuffer != nullptr ? &this->sharedBuffer->header : nullptr;
    }
    std::uint32_t GetMemorySize() const override
    {
        return static_cast<std::uint32_t>(sizeof(SharedPart) + sizeof(Shared::DataBlock) + Get().block->byteCount);
    }
    std::uint32_t GetSize() const override { return Get().block->byteCount; }
    Kiv::Endianness GetEndianness() const override { return static_cast<Kiv::Endianness>(Get().header.endianness); }
    bool IsEmpty() const override
    {
        Get();
        return false;
    }
    void SetDataValid(bool valid) override { Get().header.dataValid.store(valid ? 1 : 0, std::memory_order_seq_cst); }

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
    SharedPart& Get() const
    {
        if (this->sharedBuffer == nullptr)
        {
            throw Kiv::System::Commons::InvalidOperationException("SingleBuffer is invalid: no shared data allocated yet.");
        }
        return *this->sharedBuffer;
    }

    SharedPart* sharedBuffer;
};

// One block without any lock: a reader may see a write half done.
template <class T>
class SingleUnsyncedBuffer final : public BufferBase<T>
{
public:
    using SharedPart = Shared::SingleUnsyncedBuffer<T>;

    static std::shared_ptr<SingleUnsyncedBuffer> Create(std::shared_ptr<Layout::IDataLayout> layout,
                                                        std::uint32_t size, Kiv::Endianness endianness)
    {
        SharedPart* shared = nullptr;
        if (layout)
        {
            const std::uint32_t a = Shared::DataBlock::Stride(size);
            void* place = BufferBase<T>::Allocate(std::uint64_t{sizeof(SharedPart)} + sizeof(Shared::DataBlock) + a);
            shared = new (place) SharedPart;
            shared->header.InitHeader(static_cast<std::uint32_t>(GdsBufferKind::SingleUnsynced),
                                      BufferBase<T>::RecordOf(layout), static_cast<std::uint32_t>(endianness));
            shared->requestedSize = size;
            shared->block = Shared::DataBlock::Create(reinterpret_cast<std::uint8_t*>(shared) + sizeof(SharedPart),
                                                      (size + 3) / 4 * 4);
            shared->dataBlock = size != 0 ? shared->block.get() : nullptr;
        }
        return std::make_shared<SingleUnsyncedBuffer>(shared, std::move(layout), true);
    }

    SingleUnsyncedBuffer(SharedPart* shared, std::shared_ptr<Layout::IDataLayout> layout, bool isOwner)
        : BufferBase<T>(isOwner, std::move(layout)), sharedBuffer(shared)
    {
    }

    ~SingleUnsyncedBuffer() override
    {
        if (this->isOwner && this->sharedBuffer != nullptr)
        {
            this->FreeSharedPart(this->sharedBuffer, nullptr,
                                 "Unexpected error while destroying SingleUnsyncedBuffer. {}");
            this->sharedBuffer = nullptr;
        }
    }

    Shared::BufferBase<T>* GetSharedBuffer() const override
    {
        return this->sharedBuffer != nullptr ? &this->sharedBuffer->header : nullptr;
    }
    std::uint32_t GetMemorySize() const override
    {
        return static_cast<std::uint32_t>(sizeof(SharedPart) + sizeof(Shared::DataBlock) + Get().block->byteCount);
    }
    std::uint32_t GetSize() const override { return Get().block->byteCount; }
    Kiv::Endianness GetEndianness() const override { return static_cast<Kiv::Endianness>(Get().header.endianness); }
    bool IsEmpty() const override
    {
        Get();
        return false;
    }
    void SetDataValid(bool valid) override { Get().header.dataValid.store(valid ? 1 : 0, std::memory_order_seq_cst); }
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
    SharedPart& Get() const
    {
        if (this->sharedBuffer == nullptr)
        {
            throw Kiv::System::Commons::InvalidOperationException(
                "SingleUnsyncedBuffer is invalid: no shared data allocated yet.");
        }
        return *this->sharedBuffer;
    }

    SharedPart* sharedBuffer;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
