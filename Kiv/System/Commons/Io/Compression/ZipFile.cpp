#include "Kiv/System/Commons/Io/Compression/ZipFile.hpp"

#include "Kiv/System/Commons/Io/Compression/ZipArchive.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchiveEntry.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/FileSystemInfo.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/OutOfSpaceException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string>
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

// A folder opened by descriptor; the descriptor is closed with the object.
class OpenFolder
{
public:
    explicit OpenFolder(int descriptor) : descriptor(descriptor) {}
    ~OpenFolder()
    {
        if (this->descriptor >= 0)
        {
            ::close(this->descriptor);
        }
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    OpenFolder(OpenFolder&& other) noexcept : descriptor(other.descriptor)
    {
        other.descriptor = -1;
    }
    OpenFolder& operator=(OpenFolder&& other) noexcept
    {
        std::swap(this->descriptor, other.descriptor);
        return *this;
    }

    int Get() const
    {
        return this->descriptor;
    }

private:
    int descriptor;
};

// Opens, creating where missing, each folder of the confined relative path
// below the destination's descriptor, never following a symbolic link: the
// kernel resolves every step from the folder opened before, so neither a
// link already there nor one swapped in meanwhile leads out.
OpenFolder OpenBeneath(const OpenFolder& root, const String& relative, const String& entryName)
{
    const std::string path = relative.GetStdString();
    OpenFolder current(::fcntl(root.Get(), F_DUPFD_CLOEXEC, 0));
    if (current.Get() < 0)
    {
        throw IoException("Could not open the destination of archive entry '{0}'.", entryName);
    }
    std::size_t begin = 0;
    while (begin < path.size())
    {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos)
        {
            end = path.size();
        }
        const std::string element = path.substr(begin, end - begin);
        begin = end + 1;
        constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(current.Get(), element.c_str(), flags);
        if (next < 0 && errno == ENOENT)
        {
            if (::mkdirat(current.Get(), element.c_str(), 0750) != 0 && errno != EEXIST)
            {
                throw IoException("Could not create a folder of archive entry '{0}'.", entryName);
            }
            next = ::openat(current.Get(), element.c_str(), flags);
        }
        if (next < 0)
        {
            if (errno == ELOOP || errno == ENOTDIR)
            {
                // A link (or a file) where a folder of the entry goes.
                throw InvalidPathException("Archive entry '{0}' lies outside the destination directory.", entryName);
            }
            throw IoException("Could not open a folder of archive entry '{0}'.", entryName);
        }
        current = OpenFolder(next);
    }
    return current;
}

// The size of the archive file; 0 when it cannot be read.
std::uint64_t ArchiveFileSize(const String& archivePath)
{
    struct stat status
    {
    };
    return ::stat(archivePath.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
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
    std::uint64_t maxUncompressedSize, std::uint64_t maxEntryCount, std::uint64_t maxCompressionRatio)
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
        String relative;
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
        targets.push_back({relative, entry.IsDirectory()});
    }
    // In 64 bits with the product checked: the file size comes from outside.
    const std::uint64_t archiveSize = ArchiveFileSize(archivePath);
    if (maxCompressionRatio != 0 && total > 0 &&
        (archiveSize == 0 || total / maxCompressionRatio > archiveSize ||
         (total / maxCompressionRatio == archiveSize && total % maxCompressionRatio != 0)))
    {
        throw IoException("Archive '{}' unpacks to more than {} times its size.", archivePath, maxCompressionRatio);
    }
    if (total > FileSystemInfo::GetSpaceInfo(GetExistingFolder(destination)).Available)
    {
        throw OutOfSpaceException(OutOfSpaceException::defaultMessage, destination);
    }

    if (!Directory::Exists(destination))
    {
        Directory::Create(destination);
    }
    // The destination itself is the caller's choice and may be a link; below
    // it nothing is followed.
    const OpenFolder root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.Get() < 0)
    {
        throw IoException("Could not open the destination directory '{0}'.", destination);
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
            OpenBeneath(root, target.relative, extraction->GetCurrent().GetName());
            continue;
        }
        const std::string relative = target.relative.GetStdString();
        const std::size_t slash = relative.rfind('/');
        const String folderPart(slash == std::string::npos ? std::string() : relative.substr(0, slash));
        const std::string fileName = slash == std::string::npos ? relative : relative.substr(slash + 1);
        const OpenFolder folder = OpenBeneath(root, folderPart, extraction->GetCurrent().GetName());
        // The file is created through the folder's descriptor; creating a new
        // file never follows a link in its last element.
        const String path("/proc/self/fd/" + std::to_string(folder.Get()) + "/" + fileName);
        extraction->GetCurrent().ExtractToFile(path);
    }
}

} // namespace Kiv::System::Commons::Io::Compression
