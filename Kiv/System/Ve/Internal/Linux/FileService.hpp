#pragma once

#include <cstdint>
#include <cstdio>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Internal/FileServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// One file on a C-library stream in byte mode.
//
// Opening maps the operating system's refusal to the layer's exceptions:
// a missing path to NotExistException, an existing one to
// AlreadyExistsException, missing permission to AccessDeniedException and an
// invalid path to InvalidPathException; anything else is a VeException.
//
// Not synchronised: one thread uses an object at a time.
class FileService : public FileServiceBase
{
public:
    // Opens the file at once; a failing open leaves no object behind.
    FileService(const Kiv::String& path, FileMode mode, FileAccess access, bool syncOnClose);
    // Closes a file that is still open, synchronising it when asked to. A
    // destructor cannot raise: a failing close is reported on standard error,
    // and the file ends closed either way.
    ~FileService() override;

    FileService(const FileService&) = delete;
    FileService& operator=(const FileService&) = delete;

    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t count) override;
    std::uint32_t Write(const std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t count) override;
    std::uint32_t Seek(std::uint32_t offset, SeekOrigin origin) override;
    void Flush() override;
    void Close() override;

    // Opens a file while none is open.
    void Open(const Kiv::String& path, FileMode mode, FileAccess access);
    // The position from the start of the file; positions beyond 32 bits are
    // refused rather than cut.
    std::uint32_t Tell();

    static bool Exists(const Kiv::String& path);
    static bool Delete(const Kiv::String& path);
    static void Sync(const Kiv::String& path);
    static void SyncAll();
    static FileErrorCode MapSystemErrorCode(std::uint32_t errorNumber);

private:
    void EnsureOpen(const char* operation) const;
    // Closes the stream and forgets it; false (with errno) when closing failed.
    bool CloseStream();

    std::FILE* file = nullptr;
    FileAccess access = FileAccess::Read;
    bool syncOnClose = false;
};

} // namespace Kiv::System::Ve::Internal::Linux
