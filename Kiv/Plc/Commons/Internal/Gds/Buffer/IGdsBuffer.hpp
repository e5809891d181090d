#pragma once

#include "Kiv/Plc/Commons/Endianness.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

namespace Layout
{
class IDataLayout;
}

// One block of PLC data in shared memory, seen through a process-local object.
// A reader calls BeginRead, reads through the pointer it got and calls
// EndRead; a writer calls BeginWrite, writes and calls EndWrite. Each begin is
// paired with exactly one end in the same thread.
class IGdsBuffer
{
public:
    virtual ~IGdsBuffer() = default;

    virtual std::shared_ptr<Layout::IDataLayout> GetDataLayout() const = 0;
    // Bytes that the shared part occupies in the segment.
    virtual std::uint32_t GetMemorySize() const = 0;
    // Bytes of user data.
    virtual std::uint32_t GetSize() const = 0;
    virtual Kiv::Endianness GetEndianness() const = 0;
    // A reader would find no new valid data.
    virtual bool IsEmpty() const = 0;
    virtual void SetDataValid(bool valid) = 0;
    // Returns the data-valid flag (Ring: whether a record was handed out).
    virtual bool BeginRead(std::uint8_t*& data) = 0;
    virtual void EndRead() = 0;
    virtual void BeginWrite(std::uint8_t*& data) = 0;
    // Publishes the write and sets the data-valid flag to valid.
    virtual void EndWrite(bool valid) = 0;
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
