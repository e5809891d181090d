#include "Kiv/System/Commons/Io/Compression/ZipArchiveImpl.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchiveEntryImpl.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"

#include <ioapi.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace Kiv::System::Commons::Io::Compression
{

namespace
{

// minizip's own open uses fopen without close-on-exec: the archive's
// descriptor would reach a child started while the archive is open. The
// archive is only ever read.
voidpf ZCALLBACK OpenCloseOnExec(voidpf /*opaque*/, const void* filename, int mode)
{
    if (filename == nullptr || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
    {
        return nullptr;
    }
    return std::fopen(static_cast<const char*>(filename), "rbe");
}

} // namespace

String ZipArchive::Impl::GetErrorText(int code)
{
    switch (code)
    {
    case UNZ_OK:
        return "Success";
    case UNZ_ERRNO:
        return "Error";
    case UNZ_END_OF_LIST_OF_FILE:
        return "End of list of file";
    case UNZ_PARAMERROR:
        return "Parameter error";
    case UNZ_BADZIPFILE:
        return "Bad zip file";
    case UNZ_INTERNALERROR:
        return "Internal error";
    case UNZ_CRCERROR:
        return "Checksum error";
    default:
        return String::Format("Unspecified Error ({})", code);
    }
}

ZipArchive::Impl::Impl(const String& path)
    : path(path)
{
    zlib_filefunc64_def functions{};
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = &OpenCloseOnExec;
    this->handle = unzOpen2_64(path.CStr(), &functions);
    if (this->handle == nullptr)
    {
        throw NotExistException(NotExistException::defaultMessage, path);
    }
}

ZipArchive::Impl::~Impl()
{
    if (this->handle != nullptr)
    {
        unzClose(this->handle);
    }
}

std::uint64_t ZipArchive::Impl::GetEntryCount() const
{
    unz_global_info64 info{};
    const int result = unzGetGlobalInfo64(this->handle, &info);
    if (result != UNZ_OK)
    {
        throw InvalidOperationException(
            "Could not get count of entries in archive '{}': {}", this->path, GetErrorText(result));
    }
    return info.number_entry;
}

unz64_file_pos ZipArchive::Impl::GetCurrentPosition() const
{
    unz64_file_pos position{0, 0};
    const int result = unzGetFilePos64(this->handle, &position);
    if (result != UNZ_OK)
    {
        throw InvalidOperationException(
            "Could net get current position in archive '{}': {}", this->path, GetErrorText(result));
    }
    return position;
}

void ZipArchive::Impl::MoveTo(const unz64_file_pos& position) const
{
    // minizip takes the position as non-const in some versions.
    unz64_file_pos copy = position;
    const int result = unzGoToFilePos64(this->handle, &copy);
    if (result != UNZ_OK)
    {
        throw InvalidOperationException(
            "Could not move to new position in archive '{}': {}", this->path, GetErrorText(result));
    }
}

bool ZipArchive::Impl::MoveToFirst() const
{
    const int result = unzGoToFirstFile(this->handle);
    if (result == UNZ_END_OF_LIST_OF_FILE || (result != UNZ_OK && this->GetEntryCount() == 0))
    {
        return false;
    }
    if (result != UNZ_OK)
    {
        throw InvalidOperationException(
            "Could not get first file in archive '{}': {}", this->path, GetErrorText(result));
    }
    return true;
}

bool ZipArchive::Impl::MoveToNext() const
{
    return unzGoToNextFile(this->handle) == UNZ_OK;
}

String ZipArchive::Impl::ReadCurrentName(const char* failureText, unz_file_info64* info) const
{
    char name[maxNameLength + 1] = {};
    unz_file_info64 local{};
    unz_file_info64* target = info != nullptr ? info : &local;
    const int result =
        unzGetCurrentFileInfo64(this->handle, target, name, sizeof(name), nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
    {
        throw InvalidOperationException(failureText, this->path, GetErrorText(result));
    }
    // A longer name would come back cut to the block and could then name
    // another file than the archive means.
    if (target->size_filename > maxNameLength)
    {
        throw InvalidOperationException(failureText, this->path,
            String::Format("Name of {} bytes exceeds {} bytes", target->size_filename, maxNameLength));
    }
    return String(name, strnlen(name, sizeof(name)));
}

String ZipArchive::Impl::GetCurrentName() const
{
    return this->ReadCurrentName("Could not get name of current file in zip archive '{}': {}", nullptr);
}

bool ZipArchive::Impl::IsCurrentDirectory() const
{
    unz_file_info64 info{};
    const String name = this->ReadCurrentName(
        "Could not check if current entry is a directory in zip archive '{}': {}", &info);
    return !name.empty() && name.back() == '/' && info.uncompressed_size == 0;
}

unz_file_info64 ZipArchive::Impl::GetCurrentInfo() const
{
    unz_file_info64 info{};
    const int result = unzGetCurrentFileInfo64(this->handle, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
    {
        throw InvalidOperationException(
            "Could not get current file information in archive '{}': {}", this->path, GetErrorText(result));
    }
    return info;
}

void ZipArchive::Impl::OpenCurrent() const
{
    const int result = unzOpenCurrentFile(this->handle);
    if (result != UNZ_OK)
    {
        throw InvalidOperationException(
            "Could not open current file in archive '{}': {}", this->path, GetErrorText(result));
    }
}

void ZipArchive::Impl::CloseCurrent() const
{
    const int result = unzCloseCurrentFile(this->handle);
    if (result != UNZ_OK)
    {
        throw InvalidOperationException(
            "Could not close current file in archive '{}': {}", this->path, GetErrorText(result));
    }
}

int ZipArchive::Impl::ReadCurrent(std::uint8_t* block, unsigned size) const
{
    return unzReadCurrentFile(this->handle, block, size);
}

ZipArchive::Impl::EntryEnumerator::EntryEnumerator(Impl* archive, const unz64_file_pos& position, bool empty)
    : archive(archive), position(position), empty(empty)
{
}

bool ZipArchive::Impl::EntryEnumerator::MoveNext()
{
    if (this->empty)
    {
        return false;
    }
    this->archive->MoveTo(this->position);
    bool moved = true;
    if (this->first)
    {
        this->first = false;
    }
    else
    {
        moved = this->archive->MoveToNext();
        this->position = this->archive->GetCurrentPosition();
    }
    this->current = ZipArchiveEntry(std::make_unique<ZipArchiveEntry::Impl>(this->archive, this->position));
    return moved;
}

const ZipArchiveEntry& ZipArchive::Impl::EntryEnumerator::GetCurrent()
{
    return this->current;
}

} // namespace Kiv::System::Commons::Io::Compression
