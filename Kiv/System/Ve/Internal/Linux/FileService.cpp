#include "Kiv/System/Ve/Internal/Linux/FileService.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <iostream>
#include <limits>

#include "Kiv/System/Ve/Exceptions/AccessDeniedException.hpp"
#include "Kiv/System/Ve/Exceptions/AlreadyExistsException.hpp"
#include "Kiv/System/Ve/Exceptions/InvalidPathException.hpp"
#include "Kiv/System/Ve/Exceptions/NotExistException.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

// Devices, pipes and sockets have no storage to flush: fsync answers EINVAL
// (EROFS on some special files). That is not a failure to keep data.
bool NothingToSynchronize(int error)
{
    return error == EINVAL || error == EROFS;
}

constexpr const char* ObjectName = "FileServiceBase";
constexpr const char* NoStream = "{0}: this->pFile == nullptr";

[[noreturn]] void ThrowOpenFailure(const Kiv::String& path, int error)
{
    switch (error)
    {
    case ENOENT:
        throw Exceptions::NotExistException("Path '{0}' does not exist.", path);
    case EACCES:
        throw Exceptions::AccessDeniedException(path);
    case EEXIST:
        throw Exceptions::AlreadyExistsException("Path '{0}' already exists.", path);
    case EINVAL:
        throw Exceptions::InvalidPathException(path);
    default:
        throw Exceptions::VeException("{0}: Could not open file '{1}' (errno={2}).", "Open", path, error);
    }
}

void RequireWriteAccess(IFileService::FileAccess access, const char* message)
{
    if (access == IFileService::FileAccess::Read)
    {
        throw Exceptions::VeException(message, "Open");
    }
}

} // namespace

FileService::FileService(const Kiv::String& path, FileMode mode, FileAccess access, bool syncOnClose)
    : FileServiceBase(ObjectName, ServiceType::File, true)
    , syncOnClose(syncOnClose)
{
    this->Open(path, mode, access);
}

FileService::~FileService()
{
    if (this->file == nullptr)
    {
        return;
    }
    try
    {
        this->Close();
    }
    catch (const Kiv::Exception& e)
    {
        std::cerr << "WARN: " << ObjectName << ": " << e.GetMessage().c_str() << std::endl;
    }
}

void FileService::Open(const Kiv::String& path, FileMode mode, FileAccess access)
{
    if (this->file != nullptr)
    {
        throw Exceptions::VeException("{0}: this->pFile != nullptr", "Open");
    }
    this->access = access;
    if (access != FileAccess::Read && access != FileAccess::Write && access != FileAccess::ReadWrite)
    {
        throw Exceptions::VeException("{0}: Invalid access mode.", "Open");
    }

    // "e": close-on-exec, so that no child started through the process
    // service inherits the file.
    std::FILE* opened = nullptr;
    switch (mode)
    {
    case FileMode::CreateNew:
        RequireWriteAccess(access, "{0}: FileMode::CreateNew needs FileAccess::Write or FileAccess:ReadWrite.");
        if (Exists(path))
        {
            throw Exceptions::AlreadyExistsException("Path '{0}' already exists.", path);
        }
        // Exclusive creation: a file that appears after the check is refused
        // with EEXIST instead of being emptied.
        opened = std::fopen(path.c_str(), "w+bxe");
        break;
    case FileMode::Create:
        RequireWriteAccess(access, "{0}: FileMode::Create needs FileAccess::Write or FileAccess:ReadWrite.");
        opened = std::fopen(path.c_str(), "w+be");
        break;
    case FileMode::Open:
        opened = std::fopen(path.c_str(), access == FileAccess::Read ? "rbe" : "r+be");
        break;
    case FileMode::OpenOrCreate:
        opened = std::fopen(path.c_str(), "r+be");
        if (opened == nullptr)
        {
            opened = std::fopen(path.c_str(), "w+be");
        }
        break;
    case FileMode::Truncate:
        RequireWriteAccess(access, "{0}: FileMode::Truncate needs FileAccess::Write or FileAccess:ReadWrite.");
        opened = std::fopen(path.c_str(), "r+be");
        if (opened != nullptr)
        {
            this->file = opened;
            this->Close();
            opened = std::fopen(path.c_str(), "w+be");
        }
        break;
    case FileMode::Append:
        RequireWriteAccess(access, "{0}: FileMode::Append needs FileAccess::Write or FileAccess:ReadWrite.");
        opened = std::fopen(path.c_str(), "a+be");
        break;
    default:
        // An unknown mode opens nothing; name a fixed cause rather than
        // whatever error number an earlier call left behind.
        throw Exceptions::VeException("{0}: Could not open file '{1}' (errno={2}).", "Open", path, EINVAL);
    }

    if (opened == nullptr)
    {
        ThrowOpenFailure(path, errno);
    }
    this->file = opened;
}

std::uint32_t FileService::Read(std::uint8_t* buffer, std::uint32_t /*bufferSize*/, std::uint32_t count)
{
    this->EnsureOpen("Read");
    if (buffer == nullptr && count > 0)
    {
        throw Exceptions::VeException("{0}: buffer == nullptr", "Read");
    }
    return static_cast<std::uint32_t>(std::fread(buffer, 1, count, this->file));
}

std::uint32_t FileService::Write(const std::uint8_t* buffer, std::uint32_t /*bufferSize*/, std::uint32_t count)
{
    this->EnsureOpen("Write");
    if (buffer == nullptr && count > 0)
    {
        throw Exceptions::VeException("{0}: buffer == nullptr", "Write");
    }
    return static_cast<std::uint32_t>(std::fwrite(buffer, 1, count, this->file));
}

std::uint32_t FileService::Seek(std::uint32_t offset, SeekOrigin origin)
{
    if (this->file == nullptr)
    {
        throw Exceptions::VeException("{0}", "Seek");
    }
    if (offset > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    {
        throw Exceptions::VeException("{0}: Offset {1} is out of range.", "Seek", offset);
    }
    int whence = SEEK_END;
    if (origin == SeekOrigin::Begin)
    {
        whence = SEEK_SET;
    }
    else if (origin == SeekOrigin::Current)
    {
        whence = SEEK_CUR;
    }
    if (fseeko(this->file, static_cast<off_t>(offset), whence) != 0)
    {
        throw Exceptions::VeException("{0}", "Seek");
    }
    return this->Tell();
}

std::uint32_t FileService::Tell()
{
    this->EnsureOpen("Tell");
    const off_t position = ftello(this->file);
    int error = errno;
    if (position >= 0 && static_cast<std::uint64_t>(position) > std::numeric_limits<std::uint32_t>::max())
    {
        error = EOVERFLOW;
    }
    else if (position >= 0)
    {
        return static_cast<std::uint32_t>(position);
    }
    throw Exceptions::VeException("Could not retrieve current position. Error: {0} ({1}).", ErrorText(error), error);
}

void FileService::Flush()
{
    this->EnsureOpen("Flush");
    if (this->access == FileAccess::Read)
    {
        return;
    }
    if (std::fflush(this->file) != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Could not write buffered data. Error {1}.", "Flush", ErrorText(error));
    }
}

void FileService::Close()
{
    this->EnsureOpen("Close");
    if (this->access != FileAccess::Read && this->syncOnClose)
    {
        try
        {
            this->Flush();
        }
        catch (...)
        {
            this->CloseStream();
            throw;
        }
        const int descriptor = fileno(this->file);
        if (descriptor < 0)
        {
            this->CloseStream();
            throw Exceptions::VeException("{0}: Could not determine filedescriptor to stream.", "Close");
        }
        if (fsync(descriptor) != 0 && !NothingToSynchronize(errno))
        {
            const int error = errno;
            this->CloseStream();
            throw Exceptions::VeException("{0}: Could not synchronize changes to disk. Error {1}.", "Close",
                                          ErrorText(error));
        }
    }
    // Closing writes what is still buffered: a failure here means lost data.
    if (!this->CloseStream())
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Could not close file. Error {1}.", "Close", ErrorText(error));
    }
}

bool FileService::Exists(const Kiv::String& path)
{
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0;
}

bool FileService::Delete(const Kiv::String& path)
{
    return std::remove(path.c_str()) == 0;
}

void FileService::Sync(const Kiv::String& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Could not determine filedescriptor to file '{1}'. Error {2}.", "Sync",
                                      path, ErrorText(error));
    }
    if (fsync(descriptor) != 0 && !NothingToSynchronize(errno))
    {
        const int error = errno;
        ::close(descriptor);
        throw Exceptions::VeException("{0}: Could not synchronize changes to disk. Error {1}.", "Sync",
                                      ErrorText(error));
    }
    // Linux frees the descriptor even when close reports EINTR; retrying
    // could close a descriptor another thread has just been given.
    if (::close(descriptor) != 0 && errno != EINTR)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Could not close file '{1}'. Error {2}.", "Sync", path,
                                      ErrorText(error));
    }
}

void FileService::SyncAll()
{
    ::sync();
}

FileServiceBase::FileErrorCode FileService::MapSystemErrorCode(std::uint32_t errorNumber)
{
    // Indexed by the error numbers 0 to 28 (ENOSPC); every number outside the
    // table is an "other" error.
    static constexpr std::array<FileErrorCode, 29> table = [] {
        std::array<FileErrorCode, 29> codes{};
        codes.fill(FileErrorCode::OtherError);
        codes[0] = FileErrorCode::None;
        codes[ENOENT] = FileErrorCode::NotExist;
        codes[EACCES] = FileErrorCode::AccessDenied;
        codes[EEXIST] = FileErrorCode::AlreadyExists;
        codes[ENOSPC] = FileErrorCode::OutOfSpace;
        return codes;
    }();
    return errorNumber < table.size() ? table[errorNumber] : FileErrorCode::OtherError;
}

void FileService::EnsureOpen(const char* operation) const
{
    if (this->file == nullptr)
    {
        throw Exceptions::VeException(NoStream, operation);
    }
}

bool FileService::CloseStream()
{
    std::FILE* stream = this->file;
    this->file = nullptr;
    return std::fclose(stream) == 0;
}

} // namespace Kiv::System::Ve::Internal::Linux
