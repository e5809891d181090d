#include "Kiv/System/Commons/Io/Compression/Internal/ZipArchiveEntryFile.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::System::Commons::Io::Compression::Internal
{

ZipArchiveEntryFile::ZipArchiveEntryFile(ZipArchive::Impl& archive, const unz64_file_pos& entry)
    : archive(archive), previous(archive.GetCurrentPosition())
{
    archive.MoveTo(entry);
    try
    {
        archive.OpenCurrent();
    }
    catch (...)
    {
        archive.MoveTo(this->previous);
        throw;
    }
    this->open = true;
}

ZipArchiveEntryFile::~ZipArchiveEntryFile()
{
    if (!this->open)
    {
        return;
    }
    unzCloseCurrentFile(this->archive.GetHandle());
    unz64_file_pos previous = this->previous;
    unzGoToFilePos64(this->archive.GetHandle(), &previous);
}

int ZipArchiveEntryFile::Read(std::uint8_t* block, unsigned size)
{
    return this->archive.ReadCurrent(block, size);
}

void ZipArchiveEntryFile::Close()
{
    if (!this->open)
    {
        return;
    }
    this->open = false;
    const int result = unzCloseCurrentFile(this->archive.GetHandle());
    this->archive.MoveTo(this->previous);
    if (result != UNZ_OK)
    {
        throw InvalidOperationException("Could not close current file in archive '{}': {}", this->archive.GetPath(),
            ZipArchive::Impl::GetErrorText(result));
    }
}

} // namespace Kiv::System::Commons::Io::Compression::Internal
