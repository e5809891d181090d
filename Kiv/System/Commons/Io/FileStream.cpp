#include "Kiv/System/Commons/Io/FileStream.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Io/AccessDeniedException.hpp"
#include "Kiv/System/Commons/Io/AlreadyExistsException.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Io/OutOfSpaceException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/ObjectDisposedException.hpp"
#include "Kiv/System/Ve/Exceptions/AccessDeniedException.hpp"
#include "Kiv/System/Ve/Exceptions/AlreadyExistsException.hpp"
#include "Kiv/System/Ve/Exceptions/InvalidPathException.hpp"
#include "Kiv/System/Ve/Exceptions/NotExistException.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Io
{

namespace
{

using Kiv::System::Ve::IFileService;

IFileService::SeekOrigin ToServiceOrigin(SeekOrigin origin)
{
    switch (origin)
    {
    case SeekOrigin::Begin:
        return IFileService::SeekOrigin::Begin;
    case SeekOrigin::Current:
        return IFileService::SeekOrigin::Current;
    default:
        return IFileService::SeekOrigin::End;
    }
}

} // namespace

FileStream::FileStream(const String& path, FileMode mode, FileAccess access)
{
    this->InternalConstructor(path, mode, access);
}

FileStream::FileStream(const String& path, FileMode mode, FileAccess access, bool syncOnClose)
{
    this->InternalConstructor(path, mode, access, syncOnClose);
}

FileStream::~FileStream()
{
    if (!this->file)
    {
        return;
    }
    try
    {
        this->Dispose();
    }
    catch (const Kiv::Exception& e)
    {
        // Nobody is left to tell: the owner did not close the stream itself.
        Diagnostics::Logging::LogFormat(Diagnostics::Logging::LogLevel::Warning,
            "FileStream: closing '{0}' failed: {1}", this->path, e.GetMessage());
    }
}

void FileStream::InternalConstructor(const String& path, FileMode mode, FileAccess access)
{
    this->InternalConstructor(path, mode, access, true);
}

void FileStream::InternalConstructor(const String& path, FileMode mode, FileAccess access, bool syncOnClose)
{
    if (path.IsEmpty())
    {
        throw ArgumentException(ArgumentException::defaultMessage, "path", path);
    }
    this->path = path;
    try
    {
        this->file.reset(Kiv::System::Ve::Internal::ServiceFactory::GetInstance().CreateFile(path,
            static_cast<IFileService::FileMode>(mode), static_cast<IFileService::FileAccess>(access), syncOnClose));
    }
    catch (const Kiv::System::Ve::Exceptions::AlreadyExistsException&)
    {
        throw AlreadyExistsException(AlreadyExistsException::defaultMessage, path);
    }
    catch (const Kiv::System::Ve::Exceptions::NotExistException&)
    {
        throw NotExistException(NotExistException::defaultMessage, path);
    }
    catch (const Kiv::System::Ve::Exceptions::InvalidPathException&)
    {
        throw InvalidPathException(InvalidPathException::defaultMessage, path);
    }
    catch (const Kiv::System::Ve::Exceptions::AccessDeniedException&)
    {
        throw AccessDeniedException(AccessDeniedException::defaultMessage, path);
    }
    catch (const Kiv::System::Ve::Exceptions::VeException& e)
    {
        // The layer's text is taken as it is, braces included.
        throw IoException("{}", e.GetMessage());
    }
    this->canRead = access == FileAccess::Read || access == FileAccess::ReadWrite;
    this->canWrite = access == FileAccess::Write || access == FileAccess::ReadWrite;
    this->canSeek = true;
}

bool FileStream::CanRead()
{
    return this->canRead;
}

bool FileStream::CanWrite()
{
    return this->canWrite;
}

bool FileStream::CanSeek()
{
    return this->canSeek;
}

std::uint32_t FileStream::GetLength()
{
    this->ThrowIfDisposed("GetLength");
    const std::uint32_t position = this->file->Seek(0, IFileService::SeekOrigin::Current);
    const std::uint32_t length = this->file->Seek(0, IFileService::SeekOrigin::End);
    this->file->Seek(position, IFileService::SeekOrigin::Begin);
    return length;
}

void FileStream::SetLength(std::uint32_t)
{
    throw NotSupportedException(NotSupportedException::defaultMessage, "SetLength");
}

std::uint32_t FileStream::GetPosition()
{
    this->ThrowIfDisposed("GetPosition");
    return this->file->Seek(0, IFileService::SeekOrigin::Current);
}

void FileStream::SetPosition(std::uint32_t position)
{
    this->ThrowIfDisposed("SetPosition");
    if (!this->canSeek)
    {
        throw NotSupportedException(NotSupportedException::defaultMessage, "SetPosition");
    }
    this->file->Seek(position, IFileService::SeekOrigin::Begin);
}

void FileStream::Flush()
{
    this->ThrowIfDisposed("Flush");
    this->file->Flush();
}

std::uint32_t FileStream::Seek(std::uint32_t offset, SeekOrigin origin)
{
    this->ThrowIfDisposed("Seek");
    if (origin != SeekOrigin::Begin && origin != SeekOrigin::Current && origin != SeekOrigin::End)
    {
        throw ArgumentOutOfRangeException("Seek");
    }
    return this->file->Seek(offset, ToServiceOrigin(origin));
}

std::uint32_t FileStream::Read(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
    std::uint32_t count)
{
    this->CheckTransfer(buffer, bufferSize, offset, count, "Read", this->canRead);
    return this->file->Read(buffer + offset, bufferSize - offset, count);
}

void FileStream::Write(const std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
    std::uint32_t count)
{
    this->CheckTransfer(buffer, bufferSize, offset, count, "Write", this->canWrite);
    std::uint32_t written = 0;
    while (written < count)
    {
        const std::uint32_t position = offset + written;
        const std::uint32_t passed = this->file->Write(buffer + position, bufferSize - position, count - written);
        if (passed == 0)
        {
            throw OutOfSpaceException(OutOfSpaceException::defaultMessage, this->path);
        }
        written += passed;
    }
}

void FileStream::InternalDispose()
{
    struct ClearFlags
    {
        FileStream& stream;
        ~ClearFlags()
        {
            this->stream.canRead = false;
            this->stream.canWrite = false;
            this->stream.canSeek = false;
        }
    } clearFlags{*this};
    // The file object ends closed also when closing fails.
    this->file->Close();
}

void FileStream::ThrowIfDisposed(const char* operation) const
{
    if (this->IsDisposed())
    {
        throw ObjectDisposedException(operation);
    }
}

void FileStream::CheckTransfer(const void* buffer, std::uint32_t bufferSize, std::uint32_t offset,
    std::uint32_t count, const char* operation, bool allowed) const
{
    if (buffer == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "pBuffer");
    }
    if (std::uint64_t{offset} + count > bufferSize)
    {
        throw ArgumentOutOfRangeException(
            ArgumentOutOfRangeException::defaultMessage, "(offset + count) > bufferSize", "true");
    }
    this->ThrowIfDisposed(operation);
    if (!allowed)
    {
        throw NotSupportedException(NotSupportedException::defaultMessage, operation);
    }
}

} // namespace Kiv::System::Commons::Io
