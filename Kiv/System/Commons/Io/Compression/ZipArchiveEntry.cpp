#include "Kiv/System/Commons/Io/Compression/ZipArchiveEntry.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/Compression/Internal/ZipArchiveEntryFile.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchiveEntryImpl.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchiveImpl.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/FileStream.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"

namespace Kiv::System::Commons::Io::Compression
{

namespace
{

constexpr unsigned blockSize = 512;

// Runs the query on the entry and moves the archive back to where it was.
template <class Query>
auto AskAtEntry(const ZipArchiveEntry::Impl& entry, Query query)
{
    ZipArchive::Impl& archive = entry.GetArchive();
    const unz64_file_pos previous = archive.GetCurrentPosition();
    archive.MoveTo(entry.position);
    auto answer = query(archive);
    archive.MoveTo(previous);
    return answer;
}

} // namespace

ZipArchive::Impl& ZipArchiveEntry::Impl::GetArchive() const
{
    if (this->archive == nullptr)
    {
        throw InvalidOperationException("The archive entry belongs to no archive.");
    }
    return *this->archive;
}

ZipArchiveEntry::ZipArchiveEntry()
    : impl(std::make_unique<Impl>())
{
}

ZipArchiveEntry::ZipArchiveEntry(std::unique_ptr<Impl> impl)
    : impl(std::move(impl))
{
}

ZipArchiveEntry::~ZipArchiveEntry() = default;
ZipArchiveEntry::ZipArchiveEntry(ZipArchiveEntry&& other) noexcept = default;
ZipArchiveEntry& ZipArchiveEntry::operator=(ZipArchiveEntry&& other) noexcept = default;

String ZipArchiveEntry::GetName() const
{
    return AskAtEntry(*this->impl, [](ZipArchive::Impl& archive) { return archive.GetCurrentName(); });
}

bool ZipArchiveEntry::IsDirectory() const
{
    return AskAtEntry(*this->impl, [](ZipArchive::Impl& archive) { return archive.IsCurrentDirectory(); });
}

std::uint64_t ZipArchiveEntry::GetCrc32() const
{
    return AskAtEntry(*this->impl,
        [](ZipArchive::Impl& archive) { return static_cast<std::uint64_t>(archive.GetCurrentInfo().crc); });
}

std::uint64_t ZipArchiveEntry::GetCompressedLength() const
{
    return AskAtEntry(*this->impl,
        [](ZipArchive::Impl& archive) { return static_cast<std::uint64_t>(archive.GetCurrentInfo().compressed_size); });
}

std::uint64_t ZipArchiveEntry::GetUncompressedLength() const
{
    return AskAtEntry(*this->impl, [](ZipArchive::Impl& archive) {
        return static_cast<std::uint64_t>(archive.GetCurrentInfo().uncompressed_size);
    });
}

void ZipArchiveEntry::ExtractToFile(const String& path) const
{
    const String folder = Path::GetDirectoryName(path);
    if (!folder.empty() && !Directory::Exists(folder))
    {
        Directory::Create(folder);
    }
    // The declared size is what the caller's space and limit checks counted;
    // data beyond it is not written.
    const std::uint64_t declared = this->GetUncompressedLength();
    Internal::ZipArchiveEntryFile entry(this->impl->GetArchive(), this->impl->position);
    try
    {
        FileStream stream(path, FileMode::CreateNew, FileAccess::ReadWrite, true);
        std::uint8_t block[blockSize];
        std::uint64_t written = 0;
        for (;;)
        {
            const int n = entry.Read(block, blockSize);
            if (n < 0)
            {
                throw Kiv::Exception("Reading the archive entry failed.");
            }
            if (n == 0)
            {
                break;
            }
            written += static_cast<std::uint64_t>(n);
            if (written > declared)
            {
                throw Kiv::Exception("The archive entry holds more data than it declares.");
            }
            stream.Write(block, blockSize, 0, static_cast<std::uint32_t>(n));
        }
        stream.Close();
    }
    catch (const Kiv::Exception&)
    {
        throw Kiv::Exception("Could not extract archive entry into file!");
    }
    entry.Close();
}

ZipArchiveEntry::Impl& ZipArchiveEntry::GetImpl()
{
    return *this->impl;
}

const ZipArchiveEntry::Impl& ZipArchiveEntry::GetImpl() const
{
    return *this->impl;
}

} // namespace Kiv::System::Commons::Io::Compression
