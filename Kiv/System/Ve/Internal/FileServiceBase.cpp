#include "Kiv/System/Ve/Internal/FileServiceBase.hpp"

#include "Kiv/System/Ve/Internal/Linux/FileService.hpp"

namespace Kiv::System::Ve::Internal
{

bool FileServiceBase::Exists(const Kiv::BasicString<char>& path)
{
    return Linux::FileService::Exists(path);
}

bool FileServiceBase::Delete(const Kiv::BasicString<char>& path)
{
    return Linux::FileService::Delete(path);
}

void FileServiceBase::Sync(const Kiv::BasicString<char>& path)
{
    Linux::FileService::Sync(path);
}

void FileServiceBase::SyncAll()
{
    Linux::FileService::SyncAll();
}

FileServiceBase::FileErrorCode FileServiceBase::MapSystemErrorCode(std::uint32_t errorNumber)
{
    return Linux::FileService::MapSystemErrorCode(errorNumber);
}

} // namespace Kiv::System::Ve::Internal
