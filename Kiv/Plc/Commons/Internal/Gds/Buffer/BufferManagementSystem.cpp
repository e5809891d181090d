#include "Kiv/Plc/Commons/Internal/Gds/Buffer/BufferManagementSystem.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferManagementSystem.hpp"

#include <utility>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

std::uint32_t BufferManagementSystem::AddBuffer(GdsBufferKind kind, std::uint32_t dataSize,
                                                std::shared_ptr<Layout::IDataLayout> layout,
                                                Kiv::Endianness endianness, bool useMultiWriterMode,
                                                std::shared_ptr<IGdsBuffer>& buffer)
{
    return this->sharedSystem->AddBuffer(kind, dataSize, std::move(layout), endianness, useMultiWriterMode, buffer);
}

void BufferManagementSystem::RemoveBuffer(std::uint32_t bufferId)
{
    this->sharedSystem->RemoveBuffer(bufferId);
}

bool BufferManagementSystem::TryGetBufferPtrByBufferID(std::uint32_t bufferId, std::shared_ptr<IGdsBuffer>& buffer)
{
    return this->sharedSystem->TryGetBufferPtrByBufferID(bufferId, buffer);
}

std::shared_ptr<IGdsBuffer> BufferManagementSystem::GetBufferPtrByBufferID(std::uint32_t bufferId)
{
    return this->sharedSystem->GetBufferPtrByBufferID(bufferId);
}

void BufferManagementSystem::Clear()
{
    this->sharedSystem->Clear();
}

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
