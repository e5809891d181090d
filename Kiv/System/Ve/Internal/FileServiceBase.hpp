#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IFileService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

// The file object's base, and the file-system helpers that the core library's
// file and directory classes use for every mutating operation.
class FileServiceBase : public IFileService, public ServiceObjectBase
{
public:
    // What callers can tell apart about a failed file-system operation.
    enum class FileErrorCode : std::uint32_t
    {
        None = 0,
        OtherError = 1,
        // No error number maps to it on Linux; the value exists for callers.
        InvalidPath = 2,
        NotExist = 3,
        AlreadyExists = 4,
        AccessDenied = 5,
        OutOfSpace = 6
    };

    FileServiceBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered = true)
        : ServiceObjectBase(name, serviceType, isRegistered)
    {
    }
    ~FileServiceBase() override = default;

    // Whether anything (a file, a folder, a device, ...) can be examined under
    // the path.
    static bool Exists(const Kiv::BasicString<char>& path);
    // Removes a file or an empty folder; false when that fails.
    static bool Delete(const Kiv::BasicString<char>& path);
    // Writes a file's or a folder's data to storage. Throws VeException.
    static void Sync(const Kiv::BasicString<char>& path);
    // Asks the kernel to write all file systems' buffers to storage.
    static void SyncAll();
    static FileErrorCode MapSystemErrorCode(std::uint32_t errorNumber);
};

} // namespace Kiv::System::Ve::Internal
