#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferInfo.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/IGdsBuffer.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

// A buffer object with its identifier: forwards every operation to the inner
// object and ties the identifier's table entry to the object that owns the
// buffer. The last proxy over the owner takes the identifier out of the GDS
// table before the owner frees the shared part; a proxy over an object looked
// up by identifier (in this or another process) leaves the entry alone, since
// the owner still uses it. Copies share the inner object. No lock: a proxy is
// not destroyed while another thread copies it.
class ProxyBuffer : public IGdsBuffer,
                    private Kiv::System::Commons::Diagnostics::Logging::Loggable<ProxyBuffer>
{
public:
    explicit ProxyBuffer(const BufferInfo& info) : bufferId(info.bufferId), buffer(info.buffer) {}
    ProxyBuffer(const ProxyBuffer&) = default;
    ProxyBuffer& operator=(const ProxyBuffer&) = default;
    ~ProxyBuffer() override;

    // Removes the identifier from the GDS table when it is there.
    void DestroyShmBufferObject(std::uint32_t id) const;

    std::uint32_t GetBufferId() const noexcept { return this->bufferId; }

    std::shared_ptr<Layout::IDataLayout> GetDataLayout() const override { return this->buffer->GetDataLayout(); }
    std::uint32_t GetMemorySize() const override { return this->buffer->GetMemorySize(); }
    std::uint32_t GetSize() const override { return this->buffer->GetSize(); }
    Kiv::Endianness GetEndianness() const override { return this->buffer->GetEndianness(); }
    bool IsEmpty() const override { return this->buffer->IsEmpty(); }
    void SetDataValid(bool valid) override { this->buffer->SetDataValid(valid); }
    bool BeginRead(std::uint8_t*& data) override { return this->buffer->BeginRead(data); }
    void EndRead() override { this->buffer->EndRead(); }
    void BeginWrite(std::uint8_t*& data) override { this->buffer->BeginWrite(data); }
    void EndWrite(bool valid) override { this->buffer->EndWrite(valid); }

private:
    std::uint32_t bufferId;
    std::shared_ptr<IGdsBuffer> buffer;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
