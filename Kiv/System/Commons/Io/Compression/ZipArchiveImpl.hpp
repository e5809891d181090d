#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Enumerator.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchive.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchiveEntry.hpp"

#include <unzip.h>

#include <cstdint>

namespace Kiv::System::Commons::Io::Compression
{

// The open minizip handle and the steps on it, each turning minizip's result
// code into InvalidOperationException with the archive's path.
class ZipArchive::Impl
{
public:
    // The longest entry name taken; a longer one is refused rather than cut.
    static constexpr std::uint32_t maxNameLength = 255;

    class EntryEnumerator : public Kiv::Enumerator<const ZipArchiveEntry&>
    {
    public:
        EntryEnumerator(Impl* archive, const unz64_file_pos& position, bool empty);
        ~EntryEnumerator() override = default;

        bool MoveNext() override;
        const ZipArchiveEntry& GetCurrent() override;

    private:
        Impl* archive;
        unz64_file_pos position;
        bool first = true;
        bool empty;
    };

    static String GetErrorText(int code);

    explicit Impl(const String& path);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    const String& GetPath() const { return this->path; }
    unzFile GetHandle() const { return this->handle; }

    std::uint64_t GetEntryCount() const;
    unz64_file_pos GetCurrentPosition() const;
    void MoveTo(const unz64_file_pos& position) const;
    // False for an archive without entries.
    bool MoveToFirst() const;
    bool MoveToNext() const;
    String GetCurrentName() const;
    bool IsCurrentDirectory() const;
    unz_file_info64 GetCurrentInfo() const;
    void OpenCurrent() const;
    void CloseCurrent() const;
    // Bytes read into the block, 0 at the end, below 0 on an error.
    int ReadCurrent(std::uint8_t* block, unsigned size) const;

private:
    // The name of the current entry, with failures reported under the text
    // of the asking step.
    String ReadCurrentName(const char* failureText, unz_file_info64* info) const;

    unzFile handle = nullptr;
    String path;
};

} // namespace Kiv::System::Commons::Io::Compression
