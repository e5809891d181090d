#include "Kiv/System/Commons/Io/Compression/ZipArchive.hpp"

#include "Kiv/System/Commons/Io/Compression/ZipArchiveEntryImpl.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchiveImpl.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"

#include <limits>

namespace Kiv::System::Commons::Io::Compression
{

CaseSensitivity ZipArchive::GetDefaultCaseSensitivity()
{
    return CaseSensitivity::CaseSensitive;
}

ZipArchive::ZipArchive(const String& path)
    : impl(std::make_unique<Impl>(path))
{
}

ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&& other) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept = default;

std::uint64_t ZipArchive::GetEntryCount() const
{
    return this->impl->GetEntryCount();
}

bool ZipArchive::TryGetEntry(const String& name, ZipArchiveEntry& entry, CaseSensitivity caseSensitivity)
{
    if (unzLocateFile(this->impl->GetHandle(), name.CStr(), static_cast<int>(caseSensitivity)) != UNZ_OK)
    {
        return false;
    }
    unz64_file_pos position{0, 0};
    if (unzGetFilePos64(this->impl->GetHandle(), &position) != UNZ_OK)
    {
        return false;
    }
    entry = ZipArchiveEntry(std::make_unique<ZipArchiveEntry::Impl>(this->impl.get(), position));
    return true;
}

ZipArchiveEntry ZipArchive::GetEntry(const String& name, CaseSensitivity caseSensitivity)
{
    ZipArchiveEntry entry;
    if (!this->TryGetEntry(name, entry, caseSensitivity))
    {
        throw NotExistException(NotExistException::defaultMessage, name);
    }
    return entry;
}

std::shared_ptr<IEnumerator<const ZipArchiveEntry&>> ZipArchive::GetEntryEnumerator() const
{
    if (!this->impl->MoveToFirst())
    {
        return std::make_shared<Impl::EntryEnumerator>(this->impl.get(), unz64_file_pos{0, 0}, true);
    }
    return std::make_shared<Impl::EntryEnumerator>(this->impl.get(), this->impl->GetCurrentPosition(), false);
}

std::uint64_t ZipArchive::GetUncompressedSize() const
{
    std::uint64_t size = 0;
    const auto enumerator = this->GetEntryEnumerator();
    while (enumerator->MoveNext())
    {
        // Sizes come from the archive: a sum that wrapped would pass any limit.
        const std::uint64_t length = enumerator->GetCurrent().GetUncompressedLength();
        size = length > std::numeric_limits<std::uint64_t>::max() - size ? std::numeric_limits<std::uint64_t>::max()
                                                                          : size + length;
    }
    return size;
}

ZipArchive::Impl& ZipArchive::GetImpl()
{
    return *this->impl;
}

const ZipArchive::Impl& ZipArchive::GetImpl() const
{
    return *this->impl;
}

} // namespace Kiv::System::Commons::Io::Compression
