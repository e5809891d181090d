#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/IGdsBufferManagement.hpp"

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

namespace Shared
{
class BufferManagementSystem;
}

// A process's view of the shared buffer table; every operation is the shared
// table's. Dropping the view leaves the table as it is.
class BufferManagementSystem final : public IGdsBufferManagement
{
public:
    explicit BufferManagementSystem(Shared::BufferManagementSystem* sharedSystem) : sharedSystem(sharedSystem) {}
    ~BufferManagementSystem() override = default;

    std::uint32_t AddBuffer(GdsBufferKind kind, std::uint32_t dataSize, std::shared_ptr<Layout::IDataLayout> layout,
                            Kiv::Endianness endianness, bool useMultiWriterMode,
                            std::shared_ptr<IGdsBuffer>& buffer) override;
    void RemoveBuffer(std::uint32_t bufferId) override;
    bool TryGetBufferPtrByBufferID(std::uint32_t bufferId, std::shared_ptr<IGdsBuffer>& buffer) override;
    std::shared_ptr<IGdsBuffer> GetBufferPtrByBufferID(std::uint32_t bufferId) override;
    void Clear() override;

    Shared::BufferManagementSystem& GetSharedSystem() const noexcept { return *this->sharedSystem; }

private:
    // A plain pointer into this process's mapping.
    Shared::BufferManagementSystem* sharedSystem;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
