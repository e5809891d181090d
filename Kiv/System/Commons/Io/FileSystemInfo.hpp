#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"

#include <cstdint>
#include <list>

namespace Kiv::System::Commons::Io
{

// Sizes of the file system that holds a path, in bytes.
struct SpaceInfo
{
    std::uint64_t Capacity = 0;
    std::uint64_t Free = 0;
    // Free space usable by a process without privileges.
    std::uint64_t Available = 0;
};

// Questions about one path and changes of its attributes. Symbolic links are
// followed throughout.
//
// The queries of size, time, space and permissions report every failure as
// NotExistException, also when the path exists; the permission changes report
// the failure's real kind (MapBoostErrorCodeToException); IsFile and
// IsDirectory never throw.
class FileSystemInfo
{
public:
    // The nine POSIX permission bits with their POSIX values (0777 all).
    using Permissions = std::uint32_t;
    static constexpr Permissions OwnerRead = 0400;
    static constexpr Permissions OwnerWrite = 0200;
    static constexpr Permissions OwnerExecute = 0100;
    static constexpr Permissions GroupRead = 040;
    static constexpr Permissions GroupWrite = 020;
    static constexpr Permissions GroupExecute = 010;
    static constexpr Permissions OthersRead = 04;
    static constexpr Permissions OthersWrite = 02;
    static constexpr Permissions OthersExecute = 01;
    static constexpr Permissions AllPermissions = 0777;

    // What the remote file-system service may ask for.
    using Traits = std::uint32_t;
    static constexpr Traits PermissionsTrait = 0x01;
    static constexpr Traits LastWriteTimeTrait = 0x02;
    static constexpr Traits LengthTrait = 0x04;
    static constexpr Traits Crc32Trait = 0x08;

    FileSystemInfo() = delete;

    // All four traits.
    static Traits GetSupportedTraits();
    static bool IsFile(const String& path);
    static bool IsDirectory(const String& path);
    // Only for regular files.
    static std::uint64_t GetSize(const String& path);
    // Whole seconds.
    static Kiv::DateTime GetLastWriteTime(const String& path);
    // Sets the modification time in whole seconds; the access time stays.
    static void SetLastWriteTime(const String& path, const Kiv::DateTime& time);
    static SpaceInfo GetSpaceInfo(const String& path);
    // Set-user-ID, set-group-ID and sticky bits are not reported.
    static Permissions GetPermissions(const String& path);
    static void SetPermissions(const String& path, Permissions permissions);
    // Adds the given permission bits (masked with 0777) to the current ones.
    static void AddPermissions(const String& path, Permissions permissions);
    // Clears the given bits.
    static void RemovePermissions(const String& path, Permissions permissions);
    static void RemoveAllPermissions(const String& path);
    // The directories a remote client may browse.
    static std::list<String> GetRootDirectories();
    // The CRC-32 of IEEE 802.3 (as in ZIP) of the file's content, read in
    // chunks through a file stream, in constant memory.
    static std::uint32_t CalculateCrc32(const String& path);
};

} // namespace Kiv::System::Commons::Io
