#pragma once

#include "Kiv/System/Commons/Io/Compression/ZipArchive.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchiveEntry.hpp"

#include <unzip.h>

namespace Kiv::System::Commons::Io::Compression
{

class ZipArchiveEntry::Impl
{
public:
    Impl() = default;
    Impl(ZipArchive::Impl* archive, const unz64_file_pos& position)
        : archive(archive), position(position)
    {
    }

    // Throws InvalidOperationException for an entry of no archive.
    ZipArchive::Impl& GetArchive() const;

    ZipArchive::Impl* archive = nullptr;
    unz64_file_pos position{0, 0};
};

} // namespace Kiv::System::Commons::Io::Compression
