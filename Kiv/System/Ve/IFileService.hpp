#pragma once

#include <cstdint>

#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// Buffered access to one file. An object opens its file when it is built and
// stays open until Close; afterwards every operation but destruction fails.
// One thread uses an object at a time.
class IFileService : public virtual IServiceObject
{
public:
    enum class FileMode : std::uint32_t
    {
        None = 0,
        // Fails with AlreadyExistsException when the path exists.
        CreateNew = 1,
        // Creates the file or empties it.
        Create = 2,
        // The file must exist.
        Open = 3,
        OpenOrCreate = 4,
        // The file must exist; it is emptied.
        Truncate = 5,
        // Every write goes to the end of the file.
        Append = 6
    };

    enum class FileAccess : std::uint32_t
    {
        Read = 1,
        Write = 2,
        ReadWrite = 3
    };

    // Every value other than Begin and Current counts from the end.
    enum class SeekOrigin : std::uint32_t
    {
        Begin = 1,
        Current = 2,
        End = 3
    };

    ~IFileService() override = default;

    // Transfer up to count bytes at the file position and return how many were
    // transferred: fewer at the end of the file or on an error. The second
    // argument (the buffer's size) is not used.
    virtual std::uint32_t Read(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t count) = 0;
    virtual std::uint32_t Write(const std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t count) = 0;
    // Returns the new position from the start of the file. Offsets of 2^31
    // and more are refused.
    virtual std::uint32_t Seek(std::uint32_t offset, SeekOrigin origin) = 0;
    // Hands the buffered bytes to the operating system (nothing for Read
    // access); it does not synchronise them to storage.
    virtual void Flush() = 0;
    // With syncOnClose and write access, synchronises the file to storage
    // first. The file ends closed also when that fails.
    virtual void Close() = 0;
};

} // namespace Kiv::System::Ve
