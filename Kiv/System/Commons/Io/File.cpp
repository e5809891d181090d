#include "Kiv/System/Commons/Io/File.hpp"

#include "Kiv/System/Commons/Io/AlreadyExistsException.hpp"
#include "Kiv/System/Commons/Io/FileAccess.hpp"
#include "Kiv/System/Commons/Io/FileMode.hpp"
#include "Kiv/System/Commons/Io/FileStream.hpp"
#include "Kiv/System/Commons/Io/Internal/FileSystemPaths.hpp"
#include "Kiv/System/Commons/Io/MapBoostErrorCodeToException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Ve/Internal/FileServiceBase.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>

namespace Kiv::System::Commons::Io
{

namespace
{

using Internal::FileSystemPaths;

// Attempts at a free temporary name before giving up; names collide only when
// another process picks the very same one at the same moment.
constexpr int temporaryNameAttempts = 16;

bool IsNotFound(const boost::system::error_code& errorCode)
{
    return errorCode == boost::system::errc::no_such_file_or_directory ||
        errorCode == boost::system::errc::not_a_directory;
}

void RemoveQuietly(const String& path)
{
    boost::system::error_code ignored;
    boost::filesystem::remove(FileSystemPaths::ToPath(path), ignored);
}

// Stream writes count in 32 bits; larger contents go in several writes.
void WriteBytes(FileStream& stream, const std::vector<std::uint8_t>& bytes)
{
    constexpr std::size_t maximum = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t done = 0; done < bytes.size();)
    {
        const auto count = static_cast<std::uint32_t>(std::min(maximum, bytes.size() - done));
        stream.Write(bytes.data() + done, count, 0, count);
        done += count;
    }
}

// Creates the destination's missing parent folders; a parent that exists but
// is not a folder is left for the copy or rename to fail on.
void CreateParentDirectories(const String& source, const String& destination)
{
    const String parent = Path::GetDirectoryName(FileSystemPaths::MakeAbsolute(destination));
    if (parent.IsEmpty())
    {
        return;
    }
    boost::system::error_code errorCode;
    const bool exists = boost::filesystem::exists(FileSystemPaths::ToPath(parent), errorCode);
    if (errorCode && !IsNotFound(errorCode))
    {
        MapBoostErrorCodeToException(source, destination, errorCode);
    }
    if (!exists)
    {
        errorCode.clear();
        boost::filesystem::create_directories(FileSystemPaths::ToPath(parent), errorCode);
        MapBoostErrorCodeToException(source, destination, errorCode);
    }
}

// The permission bits of an existing regular file, so that its replacement
// keeps them (a key file stays private).
bool TryGetFilePermissions(const String& path, boost::filesystem::perms& permissions)
{
    boost::system::error_code errorCode;
    const boost::filesystem::file_status status = boost::filesystem::status(FileSystemPaths::ToPath(path), errorCode);
    if (errorCode || !boost::filesystem::is_regular_file(status))
    {
        return false;
    }
    permissions = status.permissions() & boost::filesystem::perms_mask;
    return true;
}

} // namespace

bool File::Exists(const String& path)
{
    boost::system::error_code errorCode;
    const boost::filesystem::file_status status = boost::filesystem::status(FileSystemPaths::ToPath(path), errorCode);
    if (errorCode)
    {
        if (IsNotFound(errorCode))
        {
            return false;
        }
        MapBoostErrorCodeToException(path, errorCode);
    }
    return boost::filesystem::is_regular_file(status);
}

std::vector<std::uint8_t> File::ReadAll(const String& path)
{
    constexpr std::uint32_t chunkSize = 255;
    FileStream stream(path, FileMode::Open, FileAccess::Read);
    std::vector<std::uint8_t> bytes;
    if (stream.CanSeek())
    {
        bytes.reserve(stream.GetLength());
    }
    std::array<std::uint8_t, chunkSize> buffer{};
    for (;;)
    {
        const std::uint32_t count = stream.Read(buffer.data(), chunkSize, 0, chunkSize);
        if (count == 0)
        {
            break;
        }
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + count);
    }
    stream.Close();
    return bytes;
}

void File::WriteAll(const String& path, const std::vector<std::uint8_t>& bytes)
{
    WriteAll(path, bytes, true);
}

void File::WriteAll(const String& path, const std::vector<std::uint8_t>& bytes, bool sync)
{
    FileStream stream(path, FileMode::Create, FileAccess::Write);
    WriteBytes(stream, bytes);
    if (sync)
    {
        // What the stream still buffers would miss the flush to storage.
        stream.Flush();
        Sync(path);
    }
    // Writes what is left and reports a failure to do so.
    stream.Close();
}

void File::WriteAllAtomic(const String& path, const std::vector<std::uint8_t>& bytes)
{
    WriteAllAtomic(path, bytes, true);
}

void File::WriteAllAtomic(const String& path, const std::vector<std::uint8_t>& bytes, bool sync)
{
    const String target = FileSystemPaths::ResolveReplaceTarget(path);
    // A device or pipe cannot be replaced by a rename: renaming over it would
    // remove the node itself. Such targets are written in place.
    boost::system::error_code statusError;
    const auto status = boost::filesystem::status(FileSystemPaths::ToPath(target), statusError);
    if (!statusError && boost::filesystem::exists(status) && !boost::filesystem::is_regular_file(status))
    {
        WriteAll(path, bytes, sync);
        return;
    }
    std::unique_ptr<FileStream> stream;
    String temporary;
    for (int attempt = 1; !stream; ++attempt)
    {
        temporary = FileSystemPaths::MakeTemporarySibling(target);
        try
        {
            stream = std::make_unique<FileStream>(temporary, FileMode::CreateNew, FileAccess::Write, sync);
        }
        catch (const AlreadyExistsException&)
        {
            if (attempt == temporaryNameAttempts)
            {
                throw;
            }
        }
    }
    try
    {
        boost::filesystem::perms permissions{};
        if (TryGetFilePermissions(target, permissions))
        {
            // Still empty: nothing is readable under the wider default bits.
            boost::system::error_code errorCode;
            boost::filesystem::permissions(FileSystemPaths::ToPath(temporary), permissions, errorCode);
            MapBoostErrorCodeToException(path, errorCode);
        }
        WriteBytes(*stream, bytes);
        stream->Close();
        boost::system::error_code errorCode;
        boost::filesystem::rename(FileSystemPaths::ToPath(temporary), FileSystemPaths::ToPath(target), errorCode);
        MapBoostErrorCodeToException(path, errorCode);
    }
    catch (...)
    {
        stream.reset();
        RemoveQuietly(temporary);
        throw;
    }
    if (sync)
    {
        Sync(FileSystemPaths::GetContainingDirectory(target));
    }
}

void File::Delete(const String& path)
{
    Delete(path, true);
}

void File::Delete(const String& path, bool sync)
{
    if (!Exists(path))
    {
        throw NotExistException(NotExistException::defaultMessage, path);
    }
    boost::system::error_code errorCode;
    boost::filesystem::remove(FileSystemPaths::ToPath(path), errorCode);
    MapBoostErrorCodeToException(path, errorCode);
    if (sync)
    {
        Sync(Path::GetDirectoryName(FileSystemPaths::MakeAbsolute(path)));
    }
}

void File::Copy(const String& source, const String& destination, bool createDirectories, bool overwrite)
{
    Copy(source, destination, createDirectories, overwrite, true);
}

void File::Copy(const String& source, const String& destination, bool createDirectories, bool overwrite, bool sync)
{
    if (!Exists(source))
    {
        throw NotExistException(NotExistException::defaultMessage, source);
    }
    if (createDirectories)
    {
        CreateParentDirectories(source, destination);
    }
    boost::system::error_code errorCode;
    if (!overwrite)
    {
        boost::filesystem::copy_file(FileSystemPaths::ToPath(source), FileSystemPaths::ToPath(destination),
            boost::filesystem::copy_options::none, errorCode);
        MapBoostErrorCodeToException(source, destination, errorCode);
        if (sync)
        {
            Sync(destination);
        }
        return;
    }

    // Copying over the destination in place would empty the source first
    // when both name the same file, and leave a torn file on failure: the copy
    // is made beside it and renamed over it.
    const String target = FileSystemPaths::ResolveReplaceTarget(destination);
    String temporary;
    for (int attempt = 1;; ++attempt)
    {
        temporary = FileSystemPaths::MakeTemporarySibling(target);
        errorCode.clear();
        boost::filesystem::copy_file(FileSystemPaths::ToPath(source), FileSystemPaths::ToPath(temporary),
            boost::filesystem::copy_options::none, errorCode);
        if (errorCode != boost::system::errc::file_exists || attempt == temporaryNameAttempts)
        {
            break;
        }
    }
    if (errorCode)
    {
        if (errorCode != boost::system::errc::file_exists)
        {
            RemoveQuietly(temporary);
        }
        MapBoostErrorCodeToException(source, destination, errorCode);
    }
    try
    {
        if (sync)
        {
            Sync(temporary);
        }
        boost::filesystem::rename(FileSystemPaths::ToPath(temporary), FileSystemPaths::ToPath(target), errorCode);
        MapBoostErrorCodeToException(source, destination, errorCode);
    }
    catch (...)
    {
        RemoveQuietly(temporary);
        throw;
    }
    if (sync)
    {
        Sync(FileSystemPaths::GetContainingDirectory(target));
    }
}

void File::Move(const String& source, const String& destination, bool createDirectories, bool overwrite)
{
    Move(source, destination, createDirectories, overwrite, true);
}

void File::Move(const String& source, const String& destination, bool createDirectories, bool overwrite, bool sync)
{
    if (!Exists(source))
    {
        throw NotExistException(NotExistException::defaultMessage, source);
    }
    if (createDirectories)
    {
        CreateParentDirectories(source, destination);
    }
    const bool replacing = Exists(destination);
    if (replacing && !overwrite)
    {
        throw AlreadyExistsException(AlreadyExistsException::defaultMessage, destination);
    }
    // rename replaces an existing destination in one step; deleting it first
    // would lose it when the rename then fails (another file system, say).
    boost::system::error_code errorCode;
    boost::filesystem::rename(FileSystemPaths::ToPath(source), FileSystemPaths::ToPath(destination), errorCode);
    MapBoostErrorCodeToException(source, destination, errorCode);
    if (replacing)
    {
        // The replaced entry is flushed whatever sync says, as a deletion of
        // the old destination would have been.
        Sync(Path::GetDirectoryName(FileSystemPaths::MakeAbsolute(destination)));
    }
    if (sync)
    {
        Sync(Path::GetDirectoryName(FileSystemPaths::MakeAbsolute(source)));
        Sync(destination);
    }
}

void File::Sync(const String& path)
{
    Kiv::System::Ve::Internal::FileServiceBase::Sync(path);
}

void File::SyncAll()
{
    Kiv::System::Ve::Internal::FileServiceBase::SyncAll();
}

} // namespace Kiv::System::Commons::Io
