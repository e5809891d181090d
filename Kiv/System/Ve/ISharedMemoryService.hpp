#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// One named shared-memory segment, mapped for reading and writing. Failures
// are raised as Kiv::Exception (or a VeException, which is one).
class ISharedMemoryService : public virtual IServiceObject
{
public:
    // Any value other than Create opens an existing segment.
    enum mode : std::uint32_t
    {
        Create = 0,
        Open = 1
    };

    ~ISharedMemoryService() override = default;

    // The start of the mapping; it stays valid for the life of the process,
    // also after the object is destroyed.
    virtual void* GetAddress() = 0;
    virtual const Kiv::BasicString<char>& GetSharedMemoryName() = 0;
    // Bytes mapped.
    virtual std::uint32_t GetSize() = 0;
    // Closes the descriptor; the mapping stays. A second call does nothing.
    virtual void Close() = 0;
    // Removes the segment's name from the system, before or after Close;
    // mappings stay. A second call does nothing.
    virtual void Unlink() = 0;
};

} // namespace Kiv::System::Ve
