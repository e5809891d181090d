#pragma once

#include "Kiv/System/Commons/Io/Compression/ZipArchiveImpl.hpp"

#include <unzip.h>

#include <cstdint>

namespace Kiv::System::Commons::Io::Compression::Internal
{

// An entry opened for reading. Opening remembers the archive's current
// position and moves to the entry; closing closes the entry and moves back.
class ZipArchiveEntryFile
{
public:
    ZipArchiveEntryFile(ZipArchive::Impl& archive, const unz64_file_pos& entry);
    // Closes without reporting when Close was not called (an earlier failure
    // is being reported).
    ~ZipArchiveEntryFile();
    ZipArchiveEntryFile(const ZipArchiveEntryFile&) = delete;
    ZipArchiveEntryFile& operator=(const ZipArchiveEntryFile&) = delete;

    int Read(std::uint8_t* block, unsigned size);
    // Reports a failure of the entry's data check (such as a checksum error)
    // after the archive has been moved back.
    void Close();

private:
    ZipArchive::Impl& archive;
    unz64_file_pos previous;
    bool open = false;
};

} // namespace Kiv::System::Commons::Io::Compression::Internal
