#include "Kiv/System/Commons/Io/Compression/ZipFile.hpp"

#include "Kiv/System/Commons/Io/Compression/ZipArchive.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchiveEntry.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/FileSystemInfo.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/OutOfSpaceException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"

#include <limits>
#include <vector>

namespace Kiv::System::Commons::Io::Compression
{

namespace
{

// The nearest folder of the path that exists, to ask for its free space
// before the destination itself is created.
String GetExistingFolder(const String& path)
{
    String folder = path.empty() ? String(".") : path;
    while (!Directory::Exists(folder))
    {
        String parent = Path::GetDirectoryName(folder);
        if (parent.empty() || parent == folder)
        {
            return ".";
        }
        folder = parent;
    }
    return folder;
}

} // namespace

String ZipFile::GetConfinedEntryPath(const String& entryName)
{
    if (!entryName.empty() && entryName.front() == '/')
    {
        throw InvalidPathException("Archive entry '{0}' lies outside the destination directory.", entryName);
    }
    std::vector<String> elements;
    std::size_t begin = 0;
    while (begin <= entryName.size())
    {
        std::size_t end = entryName.find('/', begin);
        if (end == String::npos)
        {
            end = entryName.size();
        }
        const String element = entryName.substr(begin, end - begin);
        if (element == "..")
        {
            if (elements.empty())
            {
                throw InvalidPathException("Archive entry '{0}' lies outside the destination directory.", entryName);
            }
            elements.pop_back();
        }
        else if (!element.empty() && element != ".")
        {
            elements.push_back(element);
        }
        begin = end + 1;
    }
    String result;
    for (const auto& element : elements)
    {
        if (!result.empty())
        {
            result += "/";
        }
        result += element;
    }
    return result;
}

void ZipFile::ExtractToDirectory(const String& archivePath, const String& destination)
{
    ExtractToDirectory(archivePath, destination, defaultMaxUncompressedSize, defaultMaxEntryCount);
}

void ZipFile::ExtractToDirectory(const String& archivePath, const String& destination,
    std::uint64_t maxUncompressedSize, std::uint64_t maxEntryCount)
{
    ZipArchive archive(archivePath);
    if (archive.GetEntryCount() > maxEntryCount)
    {
        throw IoException("Archive '{}' has more than {} entries.", archivePath, maxEntryCount);
    }

    // Everything is checked before the first byte is written: a small archive
    // must not fill the disk, and a hostile name must not leave a half
    // extraction behind.
    struct Target
    {
        String path;
        bool directory;
    };
    std::vector<Target> targets;
    std::uint64_t total = 0;
    const auto enumerator = archive.GetEntryEnumerator();
    while (enumerator->MoveNext())
    {
        const ZipArchiveEntry& entry = enumerator->GetCurrent();
        if (targets.size() >= maxEntryCount)
        {
            throw IoException("Archive '{}' has more than {} entries.", archivePath, maxEntryCount);
        }
        const std::uint64_t length = entry.GetUncompressedLength();
        if (length > maxUncompressedSize - total)
        {
            throw IoException("Archive '{}' unpacks to more than {} bytes.", archivePath, maxUncompressedSize);
        }
        total += length;
        const String relative = GetConfinedEntryPath(entry.GetName());
        targets.push_back({relative.empty() ? destination : Path::Combine(destination, relative), entry.IsDirectory()});
    }
    if (total > FileSystemInfo::GetSpaceInfo(GetExistingFolder(destination)).Available)
    {
        throw OutOfSpaceException(OutOfSpaceException::defaultMessage, destination);
    }

    const auto extraction = archive.GetEntryEnumerator();
    for (const auto& target : targets)
    {
        if (!extraction->MoveNext())
        {
            throw IoException("Archive '{}' changed while it was extracted.", archivePath);
        }
        if (target.directory)
        {
            if (!Directory::Exists(target.path))
            {
                Directory::Create(target.path);
            }
        }
        else
        {
            extraction->GetCurrent().ExtractToFile(target.path);
        }
    }
}

} // namespace Kiv::System::Commons::Io::Compression
