#include "Kiv/System/Commons/Io/FileSystemInfo.hpp"

#include "Kiv/System/Commons/Io/FileAccess.hpp"
#include "Kiv/System/Commons/Io/FileMode.hpp"
#include "Kiv/System/Commons/Io/FileStream.hpp"
#include "Kiv/System/Commons/Io/MapBoostErrorCodeToException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"

#include <boost/crc.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>

namespace Kiv::System::Commons::Io
{

namespace
{

boost::filesystem::path ToPath(const String& path)
{
    return boost::filesystem::path(path.CStr());
}

[[noreturn]] void ThrowNotExist(const String& path)
{
    throw NotExistException(NotExistException::defaultMessage, path);
}

// The current mode bits (set-user-ID, set-group-ID and sticky included), for
// the permission changes.
boost::filesystem::perms GetModeBits(const String& path)
{
    boost::system::error_code errorCode;
    const boost::filesystem::file_status status = boost::filesystem::status(ToPath(path), errorCode);
    MapBoostErrorCodeToException(path, errorCode);
    return status.permissions() & boost::filesystem::perms_mask;
}

void ReplaceModeBits(const String& path, boost::filesystem::perms bits)
{
    boost::system::error_code errorCode;
    boost::filesystem::permissions(ToPath(path), bits, errorCode);
    MapBoostErrorCodeToException(path, errorCode);
}

} // namespace

FileSystemInfo::Traits FileSystemInfo::GetSupportedTraits()
{
    return PermissionsTrait | LastWriteTimeTrait | LengthTrait | Crc32Trait;
}

bool FileSystemInfo::IsFile(const String& path)
{
    boost::system::error_code errorCode;
    return boost::filesystem::is_regular_file(ToPath(path), errorCode) && !errorCode;
}

bool FileSystemInfo::IsDirectory(const String& path)
{
    boost::system::error_code errorCode;
    return boost::filesystem::is_directory(ToPath(path), errorCode) && !errorCode;
}

std::uint64_t FileSystemInfo::GetSize(const String& path)
{
    boost::system::error_code errorCode;
    const boost::uintmax_t size = boost::filesystem::file_size(ToPath(path), errorCode);
    if (errorCode)
    {
        ThrowNotExist(path);
    }
    return size;
}

Kiv::DateTime FileSystemInfo::GetLastWriteTime(const String& path)
{
    boost::system::error_code errorCode;
    const std::time_t seconds = boost::filesystem::last_write_time(ToPath(path), errorCode);
    if (errorCode)
    {
        ThrowNotExist(path);
    }
    if (seconds >= std::numeric_limits<std::int32_t>::min() && seconds <= std::numeric_limits<std::int32_t>::max())
    {
        return Kiv::DateTime::FromUnixTime(static_cast<std::int32_t>(seconds));
    }
    // Beyond 2038 (or before 1902) the 32-bit form would wrap.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000000;
    if (seconds > limit || seconds < -limit)
    {
        ThrowNotExist(path);
    }
    return Kiv::DateTime::FromUnixTimeMicroseconds(static_cast<std::int64_t>(seconds) * 1000000);
}

void FileSystemInfo::SetLastWriteTime(const String& path, const Kiv::DateTime& time)
{
    const std::int64_t seconds = time.ToUnixTime();
    if (seconds < std::numeric_limits<std::time_t>::min() || seconds > std::numeric_limits<std::time_t>::max())
    {
        ThrowNotExist(path);
    }
    const std::array<timespec, 2> times{{
        {0, UTIME_OMIT},
        {static_cast<std::time_t>(seconds), 0},
    }};
    if (::utimensat(AT_FDCWD, path.CStr(), times.data(), 0) != 0)
    {
        ThrowNotExist(path);
    }
}

SpaceInfo FileSystemInfo::GetSpaceInfo(const String& path)
{
    boost::system::error_code errorCode;
    const boost::filesystem::space_info space = boost::filesystem::space(ToPath(path), errorCode);
    if (errorCode)
    {
        ThrowNotExist(path);
    }
    return SpaceInfo{space.capacity, space.free, space.available};
}

FileSystemInfo::Permissions FileSystemInfo::GetPermissions(const String& path)
{
    boost::system::error_code errorCode;
    const boost::filesystem::file_status status = boost::filesystem::status(ToPath(path), errorCode);
    if (errorCode || !boost::filesystem::exists(status))
    {
        ThrowNotExist(path);
    }
    return static_cast<Permissions>(status.permissions()) & AllPermissions;
}

void FileSystemInfo::SetPermissions(const String& path, Permissions permissions)
{
    // Reading the status first reports a missing path as missing.
    GetModeBits(path);
    ReplaceModeBits(path, static_cast<boost::filesystem::perms>(permissions & AllPermissions));
}

void FileSystemInfo::AddPermissions(const String& path, Permissions permissions)
{
    const boost::filesystem::perms current = GetModeBits(path);
    ReplaceModeBits(path, current | static_cast<boost::filesystem::perms>(permissions & AllPermissions));
}

void FileSystemInfo::RemovePermissions(const String& path, Permissions permissions)
{
    const boost::filesystem::perms current = GetModeBits(path);
    ReplaceModeBits(path, current & ~static_cast<boost::filesystem::perms>(permissions));
}

void FileSystemInfo::RemoveAllPermissions(const String& path)
{
    SetPermissions(path, 0);
}

std::list<String> FileSystemInfo::GetRootDirectories()
{
    return {String("/home/hzt")};
}

std::uint32_t FileSystemInfo::CalculateCrc32(const String& path)
{
    constexpr std::uint32_t chunkSize = 8096;
    FileStream stream(path, FileMode::Open, FileAccess::Read);
    boost::crc_32_type crc;
    std::array<std::uint8_t, chunkSize> buffer{};
    for (;;)
    {
        buffer.fill(0);
        const std::uint32_t count = stream.Read(buffer.data(), chunkSize, 0, chunkSize);
        if (count == 0)
        {
            break;
        }
        crc.process_bytes(buffer.data(), count);
    }
    stream.Close();
    return crc.checksum();
}

} // namespace Kiv::System::Commons::Io
