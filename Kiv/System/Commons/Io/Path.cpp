#include "Kiv/System/Commons/Io/Path.hpp"

#include <boost/filesystem/path.hpp>

#include <string>

namespace Kiv::System::Commons::Io
{

namespace
{

// The text up to the first NUL, as the path library sees it.
boost::filesystem::path ToPath(const String& path)
{
    return boost::filesystem::path(path.CStr());
}

String ToString(const boost::filesystem::path& path)
{
    return String(path.string());
}

} // namespace

String Path::Combine(const String& first, const String& second)
{
    const std::string head(first.CStr());
    const std::string tail(second.CStr());
    if (tail.empty())
    {
        return String(head);
    }
    if (tail.front() != '/' && !head.empty() && head.back() != '/')
    {
        return String(head + '/' + tail);
    }
    return String(head + tail);
}

String Path::GetDirectoryName(const String& path)
{
    return ToString(ToPath(path).parent_path());
}

String Path::GetFileName(const String& path)
{
    return ToString(ToPath(path).filename());
}

String Path::GetFileTitle(const String& path)
{
    return ToString(ToPath(path).stem());
}

String Path::GetExtension(const String& path)
{
    return ToString(ToPath(path).extension());
}

String Path::ChangeExtension(const String& path, const String& extension)
{
    boost::filesystem::path result = ToPath(path);
    result.replace_extension(boost::filesystem::path(extension.CStr()));
    return ToString(result);
}

String Path::GetPathRoot(const String& path)
{
    return ToString(ToPath(path).root_path());
}

String Path::GetFullPath(const String& path)
{
    return path;
}

String Path::GetCanonicalPath(const String& path)
{
    return ToString(ToPath(path).lexically_normal());
}

bool Path::IsRelative(const String& path)
{
    return !IsAbsolute(path);
}

bool Path::IsAbsolute(const String& path)
{
    return ToPath(path).has_root_directory();
}

bool Path::AreEqual(const String& first, const String& second)
{
    // compare walks the elements, so runs of separators count as one.
    return ToPath(first).compare(ToPath(second)) == 0;
}

} // namespace Kiv::System::Commons::Io
