#include "Kiv/System/Commons/Diagnostics/Internal/TracesDirectoryProc.hpp"

#include <boost/filesystem.hpp>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/FileSystemInfo.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"

namespace Kiv::System::Commons::Diagnostics::Internal
{

namespace
{

using Logging::LogFormat;
using Logging::LogLevel;

// The path absolute and normalised, with the symbolic links of its parent
// folders resolved but not a link in its last element; empty when the
// parents cannot be resolved.
std::filesystem::path ResolveForConfinement(const String& text, bool resolveLastElement)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(text.GetStdString(), error);
    if (error)
    {
        return {};
    }
    path = path.lexically_normal();
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path())
    {
        path = path.parent_path();
    }
    if (resolveLastElement || !path.has_filename())
    {
        path = std::filesystem::weakly_canonical(path, error);
        return error ? std::filesystem::path() : path;
    }
    const std::filesystem::path parent = std::filesystem::weakly_canonical(path.parent_path(), error);
    return error ? std::filesystem::path() : parent / path.filename();
}

} // namespace

String TracesDirectoryProc::GetCurrentTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return String::Format("{:02d}{:02d}{:02d}-{:02d}{:02d}{:02d}", local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

bool TracesDirectoryProc::IsTimeStampName(const String& name)
{
    if (name.size() != 15 || name[8] != '-')
    {
        return false;
    }
    for (std::size_t index = 0; index < name.size(); ++index)
    {
        if (index != 8 && std::isdigit(static_cast<unsigned char>(name[index])) == 0)
        {
            return false;
        }
    }
    return true;
}

String TracesDirectoryProc::CreateOutputsSubDirectory(const String& savingDirectory)
{
    if (!CheckDirectoryExists(savingDirectory))
    {
        Io::Directory::Create(savingDirectory);
    }
    // Joined with a separator: appended directly, a saving directory given
    // without a trailing "/" would get its stamps beside it, where they are
    // never trimmed.
    const String directory = Io::Path::Combine(savingDirectory, GetCurrentTimeStamp());
    if (!CheckDirectoryExists(directory))
    {
        Io::Directory::Create(directory);
    }
    return directory;
}

std::vector<String> TracesDirectoryProc::ListSubDirectories(const String& directory)
{
    std::vector<String> directories;
    const auto entries = Io::Directory::TryGetEnumerator(directory, false, false, true);
    while (entries->MoveNext())
    {
        directories.push_back(entries->GetCurrent());
    }
    return directories;
}

std::uint64_t TracesDirectoryProc::GetSize(const String& directory)
{
    namespace fs = boost::filesystem;
    std::uint64_t size = 0;
    for (fs::recursive_directory_iterator entry(fs::path(directory.GetStdString())), end; entry != end; ++entry)
    {
        if (fs::status(entry->path()).type() != fs::directory_file)
        {
            size += fs::file_size(entry->path());
        }
    }
    return size;
}

std::uint64_t TracesDirectoryProc::GetDirectorySize(const String& directory, const String& sizeFormat)
{
    std::uint64_t bytes = GetSize(directory);
    return ConvertByteValue(bytes, sizeFormat);
}

std::uint64_t TracesDirectoryProc::ConvertByteValue(std::uint64_t& bytes, const String& sizeFormat)
{
    if (sizeFormat == "KB")
    {
        return bytes / 1024u;
    }
    if (sizeFormat == "MB")
    {
        return bytes / 1048576u;
    }
    if (sizeFormat == "GB")
    {
        return bytes / 1073741824u;
    }
    if (sizeFormat == "B")
    {
        return bytes;
    }
    throw Kiv::Exception(
        "Invalid sizeFormat value [{0}] in Function GetDirectorySize(). Valid size formats are: B, KB, MB, GB",
        sizeFormat);
}

std::uint64_t TracesDirectoryProc::GetAvailableDiscSpace(const String& directory, const String& sizeFormat)
{
    std::uint64_t available = Io::FileSystemInfo::GetSpaceInfo(directory).Available;
    return ConvertByteValue(available, sizeFormat);
}

bool TracesDirectoryProc::CheckDirectoryExists(const String& directory)
{
    return Io::FileSystemInfo::IsDirectory(directory);
}

bool TracesDirectoryProc::IsInsideDirectory(const String& path, const String& root)
{
    const std::filesystem::path resolvedRoot = ResolveForConfinement(root, true);
    const std::filesystem::path resolvedPath = ResolveForConfinement(path, false);
    if (resolvedRoot.empty() || resolvedPath.empty())
    {
        return false;
    }
    auto element = resolvedPath.begin();
    for (const std::filesystem::path& rootElement : resolvedRoot)
    {
        if (rootElement.empty())
        {
            continue;
        }
        if (element == resolvedPath.end() || *element != rootElement)
        {
            return false;
        }
        ++element;
    }
    for (; element != resolvedPath.end(); ++element)
    {
        if (!element->empty())
        {
            return true;
        }
    }
    return false;
}

bool TracesDirectoryProc::DeleteOutputDirectory(const String& directory, const String& root)
{
    if (!CheckDirectoryExists(directory))
    {
        return false;
    }
    if (!IsInsideDirectory(directory, root))
    {
        LogFormat(Logging::Loggable<TracesDirectoryProc>::GetLog(), LogLevel::Warning,
                  "Trace output directory '{0}' lies outside the saving directory '{1}' and is not deleted",
                  directory, root);
        return false;
    }
    Io::Directory::Delete(directory);
    return true;
}

void TracesDirectoryProc::DeleteOutputDirectories(const std::vector<String>& directories, const String& root)
{
    for (const String& directory : directories)
    {
        DeleteOutputDirectory(directory, root);
    }
}

bool TracesDirectoryProc::CopySessionOutput(const String& source, const String& destination)
{
    if (!CheckDirectoryExists(source))
    {
        return false;
    }
    Io::Directory::Copy(source, destination, true);
    return true;
}

bool TracesDirectoryProc::MoveSessionOutput(const String& source, const String& destination)
{
    if (!CheckDirectoryExists(source))
    {
        return false;
    }
    Io::Directory::Move(source, destination, true);
    return true;
}

} // namespace Kiv::System::Commons::Diagnostics::Internal
