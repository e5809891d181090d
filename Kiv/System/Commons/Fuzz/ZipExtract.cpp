// Reads arbitrary bytes as a ZIP archive: lists its entries, looks each up by
// name, then extracts it into a temporary folder and aborts when anything
// lands outside the destination.
#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchive.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchiveEntry.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipFile.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Kiv::String;
using namespace Kiv::System::Commons::Io::Compression;

void EnsureRuntime()
{
    static const bool ready = [] {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        }
        if (!Kiv::System::Ve::Internal::ServiceFactory::IsCreated())
        {
            Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        }
        return true;
    }();
    (void)ready;
}

// Only the archive and the destination may exist in the work folder.
bool StaysInside(const fs::path& work, const fs::path& destination)
{
    for (const auto& item : fs::recursive_directory_iterator(work))
    {
        const fs::path& path = item.path();
        if (path == work / "input.zip" || path == destination)
        {
            continue;
        }
        // Outside is where the first step climbs: a name that merely begins
        // with two dots ("..x") is a file of the destination.
        const fs::path relative = fs::relative(path, destination);
        if (relative.empty() || *relative.begin() == "..")
        {
            std::fprintf(stderr, "extracted outside the destination: %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureRuntime();
    std::string pattern = (fs::temp_directory_path() / "kiv-zipfuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        return 0;
    }
    const fs::path work(pattern);
    const fs::path archive = work / "input.zip";
    {
        std::ofstream out(archive, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const fs::path destination = work / "dest";
    try
    {
        ZipArchive zip{String(archive.string())};
        std::vector<String> names;
        const auto enumerator = zip.GetEntryEnumerator();
        for (int i = 0; i < 1000 && enumerator->MoveNext(); ++i)
        {
            const ZipArchiveEntry& entry = enumerator->GetCurrent();
            names.push_back(entry.GetName());
            (void)entry.IsDirectory();
            (void)entry.GetCrc32();
        }
        (void)zip.GetEntryCount();
        (void)zip.GetUncompressedSize();
        // Looked up by the names the archive gives (two entries may share
        // one), in both cases, and by a name it does not have.
        for (const String& name : names)
        {
            const ZipArchiveEntry entry = zip.GetEntry(name);
            (void)entry.GetUncompressedLength();
            ZipArchiveEntry folded;
            (void)zip.TryGetEntry(name, folded, CaseSensitivity::CaseInsensitive);
        }
        ZipArchiveEntry missing;
        if (zip.TryGetEntry("kiv-fuzz-no-such-entry", missing) && names.empty())
        {
            std::abort();
        }
    }
    catch (const Kiv::Exception&)
    {
    }
    try
    {
        ZipFile::ExtractToDirectory(String(archive.string()), String(destination.string()), 1 << 20, 1000);
    }
    catch (const Kiv::Exception&)
    {
    }
    const bool inside = StaysInside(work, destination);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    if (!inside)
    {
        std::abort();
    }
    return 0;
}
