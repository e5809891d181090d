#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferBase.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <atomic>
#include <memory>
#include <utility>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

// What the local objects of every kind have in common: the shared part S
// (which begins with its header), the failure without one and the release
// by the owner. D names its messages (InvalidMessage, DestroyFailureMessage)
// and, when the part has a second allocation, SecondBlock.
template <class T, class S, class D>
class KindBuffer : public BufferBase<T>
{
public:
    using SharedPart = S;

    ~KindBuffer() override
    {
        if (this->isOwner && this->sharedBuffer != nullptr)
        {
            this->FreeSharedPart(this->sharedBuffer, D::SecondBlock(*this->sharedBuffer), D::DestroyFailureMessage);
            this->sharedBuffer = nullptr;
        }
    }

    Shared::BufferBase<T>* GetSharedBuffer() const override
    {
        return this->sharedBuffer != nullptr ? &this->sharedBuffer->header : nullptr;
    }
    Kiv::Endianness GetEndianness() const override { return static_cast<Kiv::Endianness>(Get().header.endianness); }
    void SetDataValid(bool valid) override { Get().header.dataValid.store(valid ? 1 : 0, std::memory_order_seq_cst); }

    // The shared part, for tests that look at its state.
    S* GetSharedPart() const noexcept { return this->sharedBuffer; }

    // No second allocation.
    static void* SecondBlock(S&) noexcept { return nullptr; }

protected:
    KindBuffer(S* shared, std::shared_ptr<Layout::IDataLayout> layout, bool isOwner)
        : BufferBase<T>(isOwner, std::move(layout)), sharedBuffer(shared)
    {
    }

    S& Get(const char* message = D::InvalidMessage) const
    {
        if (this->sharedBuffer == nullptr)
        {
            throw Kiv::System::Commons::InvalidOperationException(message);
        }
        return *this->sharedBuffer;
    }

    bool LoadValid() const { return Get().header.dataValid.load(std::memory_order_seq_cst) != 0; }
    void StoreValid(bool valid) const { Get().header.dataValid.store(valid ? 1 : 0, std::memory_order_seq_cst); }

private:
    // A plain pointer into this process's mapping.
    S* sharedBuffer;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
