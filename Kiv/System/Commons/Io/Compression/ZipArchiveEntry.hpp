#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Commons::Io::Compression
{

// One entry of an open ZipArchive: the archive and the entry's position in
// it. An entry must not outlive its archive.
class ZipArchiveEntry
{
public:
    class Impl;

    // An entry of no archive, to be assigned later.
    ZipArchiveEntry();
    explicit ZipArchiveEntry(std::unique_ptr<Impl> impl);
    ~ZipArchiveEntry();
    ZipArchiveEntry(ZipArchiveEntry&& other) noexcept;
    ZipArchiveEntry& operator=(ZipArchiveEntry&& other) noexcept;
    ZipArchiveEntry(const ZipArchiveEntry&) = delete;
    ZipArchiveEntry& operator=(const ZipArchiveEntry&) = delete;

    String GetName() const;
    bool IsDirectory() const;
    std::uint64_t GetCrc32() const;
    std::uint64_t GetCompressedLength() const;
    std::uint64_t GetUncompressedLength() const;
    // Writes the uncompressed data into a new file; an existing file is not
    // overwritten. Missing folders of the path are created.
    void ExtractToFile(const String& path) const;

    Impl& GetImpl();
    const Impl& GetImpl() const;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Commons::Io::Compression
