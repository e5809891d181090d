#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/IEnumerator.hpp"
#include "Kiv/System/Commons/Io/Compression/CaseSensitivity.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Commons::Io::Compression
{

class ZipArchiveEntry;

// A ZIP archive opened for reading. The archive, its entries and its
// enumerators share one current entry and belong to one thread.
class ZipArchive
{
public:
    class Impl;

    static CaseSensitivity GetDefaultCaseSensitivity();

    // Throws NotExistException for an archive that cannot be opened (missing,
    // unreadable or not a ZIP file alike).
    explicit ZipArchive(const String& path);
    ~ZipArchive();
    ZipArchive(ZipArchive&& other) noexcept;
    ZipArchive& operator=(ZipArchive&& other) noexcept;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    std::uint64_t GetEntryCount() const;
    // False leaves the entry as it was.
    bool TryGetEntry(const String& name, ZipArchiveEntry& entry,
        CaseSensitivity caseSensitivity = CaseSensitivity::CaseSensitive);
    // Throws NotExistException with the name when there is no such entry.
    ZipArchiveEntry GetEntry(const String& name, CaseSensitivity caseSensitivity = CaseSensitivity::CaseSensitive);
    std::shared_ptr<IEnumerator<const ZipArchiveEntry&>> GetEntryEnumerator() const;
    // The sum of the uncompressed lengths of all entries.
    std::uint64_t GetUncompressedSize() const;

    Impl& GetImpl();
    const Impl& GetImpl() const;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Commons::Io::Compression
