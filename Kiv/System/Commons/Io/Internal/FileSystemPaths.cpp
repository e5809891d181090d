#include "Kiv/System/Commons/Io/Internal/FileSystemPaths.hpp"

#include "Kiv/System/Commons/Io/MapBoostErrorCodeToException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace Kiv::System::Commons::Io::Internal
{

namespace
{

String StripTrailingSeparators(const String& path)
{
    std::string text(path.CStr());
    while (text.size() > 1 && text.back() == '/')
    {
        text.pop_back();
    }
    return String(text);
}

// Whether the elements of ancestor begin the elements of path.
bool Contains(const boost::filesystem::path& ancestor, const boost::filesystem::path& path)
{
    auto a = ancestor.begin();
    auto p = path.begin();
    for (; a != ancestor.end(); ++a, ++p)
    {
        if (p == path.end() || *a != *p)
        {
            return false;
        }
    }
    return true;
}

// Symbolic links resolved as far as the path exists; the rest appended.
boost::filesystem::path Resolve(const String& path)
{
    const boost::filesystem::path absolute = FileSystemPaths::ToPath(FileSystemPaths::MakeAbsolute(path));
    boost::system::error_code errorCode;
    boost::filesystem::path resolved = boost::filesystem::weakly_canonical(absolute, errorCode);
    if (errorCode)
    {
        return absolute.lexically_normal();
    }
    // A trailing "." element would make every path look different.
    while (!resolved.empty() && resolved.filename() == ".")
    {
        resolved = resolved.parent_path();
    }
    return resolved;
}

} // namespace

boost::filesystem::path FileSystemPaths::ToPath(const String& path)
{
    return boost::filesystem::path(path.CStr());
}

String FileSystemPaths::GetCurrentDirectory()
{
    boost::system::error_code errorCode;
    const boost::filesystem::path current = boost::filesystem::current_path(errorCode);
    MapBoostErrorCodeToException(".", errorCode);
    return String(current.string());
}

String FileSystemPaths::MakeAbsolute(const String& path)
{
    if (Path::IsAbsolute(path))
    {
        return path;
    }
    return Path::Combine(GetCurrentDirectory(), path);
}

String FileSystemPaths::GetContainingDirectory(const String& path)
{
    return Path::GetDirectoryName(StripTrailingSeparators(MakeAbsolute(path)));
}

String FileSystemPaths::MakeTemporarySibling(const String& path)
{
    static std::atomic<std::uint64_t> counter{0};
    const String folder = Path::GetDirectoryName(StripTrailingSeparators(path));
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;)
    {
        const std::string name = fmt::format(".kiv-{:x}-{:x}-{:x}.tmp", static_cast<unsigned long>(::getpid()),
            counter.fetch_add(1, std::memory_order_relaxed), static_cast<std::uint64_t>(now));
        String candidate = Path::Combine(folder, String(name));
        boost::system::error_code errorCode;
        if (!boost::filesystem::exists(boost::filesystem::symlink_status(ToPath(candidate), errorCode)))
        {
            return candidate;
        }
    }
}

String FileSystemPaths::ResolveReplaceTarget(const String& path)
{
    boost::system::error_code errorCode;
    const boost::filesystem::file_status status = boost::filesystem::symlink_status(ToPath(path), errorCode);
    if (errorCode || !boost::filesystem::is_symlink(status))
    {
        return path;
    }
    // An absolute path is resolved without the working directory, which may
    // be gone.
    const boost::filesystem::path link = ToPath(path);
    const boost::filesystem::path base = link.is_absolute() ? link.root_path() : boost::filesystem::path();
    const boost::filesystem::path target = base.empty() ? boost::filesystem::canonical(link, errorCode)
                                                        : boost::filesystem::canonical(link, base, errorCode);
    return errorCode ? path : String(target.string());
}

bool FileSystemPaths::AreNested(const String& first, const String& second)
{
    const boost::filesystem::path a = Resolve(first);
    const boost::filesystem::path b = Resolve(second);
    return Contains(a, b) || Contains(b, a);
}

} // namespace Kiv::System::Commons::Io::Internal
