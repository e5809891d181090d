#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Io/FileAccess.hpp"
#include "Kiv/System/Commons/Io/FileMode.hpp"
#include "Kiv/System/Commons/Io/Stream.hpp"
#include "Kiv/System/Ve/IFileService.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Commons::Io
{

// The stream over one file. It holds a file object of the operating-system
// layer, made by the process's service factory for the path, mode and access,
// and forwards reads, writes, seeks, flushes and the final close to it.
//
// Opening translates the layer's refusals into the Io exceptions (missing,
// existing, invalid path, access denied; anything else IoException with the
// layer's text); later failures of the file object pass unchanged.
//
// A file opened with write access is synchronised to storage when it is
// closed, unless syncOnClose is false. Close reports a failure of that
// synchronisation or of writing the buffered tail; the destructor can only log
// it, so writers call Close.
class FileStream : public Stream
{
public:
    FileStream(const String& path, FileMode mode, FileAccess access);
    FileStream(const String& path, FileMode mode, FileAccess access, bool syncOnClose);
    ~FileStream() override;

    bool CanRead() override;
    bool CanWrite() override;
    bool CanSeek() override;
    std::uint32_t GetLength() override;
    // Not supported in any state.
    void SetLength(std::uint32_t length) override;
    std::uint32_t GetPosition() override;
    void SetPosition(std::uint32_t position) override;
    // Hands the buffered bytes to the operating system; it does not
    // synchronise them to storage.
    void Flush() override;
    std::uint32_t Seek(std::uint32_t offset, SeekOrigin origin) override;
    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
        std::uint32_t count) override;
    // Writes all count bytes; a pass that writes nothing raises
    // OutOfSpaceException.
    void Write(const std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
        std::uint32_t count) override;

    void InternalConstructor(const String& path, FileMode mode, FileAccess access);
    void InternalConstructor(const String& path, FileMode mode, FileAccess access, bool syncOnClose);

protected:
    void InternalDispose() override;

private:
    void ThrowIfDisposed(const char* operation) const;
    // Checks the arguments and the state of Read and Write, in this order:
    // null buffer, range, disposed, not allowed.
    void CheckTransfer(const void* buffer, std::uint32_t bufferSize, std::uint32_t offset, std::uint32_t count,
        const char* operation, bool allowed) const;

    bool canRead = false;
    bool canWrite = false;
    bool canSeek = false;
    String path;
    std::unique_ptr<Kiv::System::Ve::IFileService> file;
};

} // namespace Kiv::System::Commons::Io
