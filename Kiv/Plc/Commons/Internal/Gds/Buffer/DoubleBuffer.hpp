#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/KindBuffer.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/GdsBufferKind.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/DoubleBuffer.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

// Lock-free buffer of two blocks for one writer and one reader at a time
// (see Shared::DoubleBuffer for the protocol). A second concurrent reader
// or writer is outside its design.
template <class T>
class DoubleBuffer final : public KindBuffer<T, Shared::DoubleBuffer<T>, DoubleBuffer<T>>
{
public:
    using Base = KindBuffer<T, Shared::DoubleBuffer<T>, DoubleBuffer<T>>;
    using typename Base::SharedPart;
    static constexpr const char* InvalidMessage = "DoubleBuffer is invalid: no shared data allocated yet.";
    static constexpr const char* DestroyFailureMessage = "Unexpected error while destroying DoubleBuffer. {}";

    // Makes the shared part for size bytes; none when size is 0.
    static std::shared_ptr<DoubleBuffer> Create(std::shared_ptr<Layout::IDataLayout> layout, std::uint32_t size,
                                                Kiv::Endianness endianness, Layout::Shared::LayoutData* record)
    {
        SharedPart* shared = nullptr;
        if (size != 0 || layout)
        {
            const std::uint64_t stride = Shared::DataBlock::Stride(size);
            void* place = Base::Allocate(sizeof(SharedPart) + 2 * (sizeof(Shared::DataBlock) + stride));
            shared = new (place) SharedPart;
            shared->header.InitHeader(static_cast<std::uint32_t>(GdsBufferKind::Double), record,
                                      static_cast<std::uint32_t>(endianness));
            shared->size = size;
            shared->firstBlock = nullptr;
            shared->blocks[0] = nullptr;
            shared->blocks[1] = nullptr;
            shared->readState = 0;
            if (size != 0)
            {
                auto* bytes = reinterpret_cast<std::uint8_t*>(shared) + sizeof(SharedPart);
                for (int i = 0; i < 2; ++i)
                {
                    shared->blocks[i] = Shared::DataBlock::Create(
                        bytes + i * (sizeof(Shared::DataBlock) + stride), static_cast<std::uint32_t>(stride));
                }
                shared->firstBlock = shared->blocks[0];
            }
            shared->state.store(0, std::memory_order_seq_cst);
        }
        return std::make_shared<DoubleBuffer>(shared, std::move(layout), true);
    }

    DoubleBuffer(SharedPart* shared, std::shared_ptr<Layout::IDataLayout> layout, bool isOwner)
        : Base(shared, std::move(layout), isOwner)
    {
    }


    std::uint32_t GetMemorySize() const override
    {
        const SharedPart& shared = Get();
        return static_cast<std::uint32_t>(sizeof(SharedPart) +
                                          2 * (sizeof(Shared::DataBlock) + Shared::DataBlock::Stride(shared.size)));
    }
    std::uint32_t GetSize() const override { return Get().size; }
    bool IsEmpty() const override
    {
        const SharedPart& shared = Get();
        return shared.header.dataValid.load(std::memory_order_seq_cst) == 0 || shared.HasNoFreshBlock();
    }

    bool BeginRead(std::uint8_t*& data) override
    {
        SharedPart& shared = Get();
        if (shared.size == 0)
        {
            data = nullptr;
            return shared.header.dataValid.load(std::memory_order_seq_cst) != 0;
        }
        data = shared.blocks[shared.BeginRead()]->data.get();
        return shared.header.dataValid.load(std::memory_order_seq_cst) != 0;
    }

    void EndRead() override
    {
        SharedPart& shared = Get();
        if (shared.size != 0)
        {
            shared.EndRead();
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
        data = shared.blocks[shared.BeginWrite()]->data.get();
    }

    // The flag is stored before the block is handed over, as in the other
    // kinds: a reader that takes the new block also finds its flag.
    void EndWrite(bool valid) override
    {
        SharedPart& shared = Get();
        shared.header.dataValid.store(valid ? 1 : 0, std::memory_order_seq_cst);
        if (shared.size != 0)
        {
            shared.EndWrite();
        }
    }

private:
    using Base::Get;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
