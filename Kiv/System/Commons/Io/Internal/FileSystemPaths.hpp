#pragma once

#include "Kiv/BasicString.hpp"

#include <boost/filesystem/path.hpp>

namespace Kiv::System::Commons::Io::Internal
{

// Path helpers shared by File and Directory.
class FileSystemPaths
{
public:
    FileSystemPaths() = delete;

    // The text up to the first NUL, as the file-system library sees it.
    static boost::filesystem::path ToPath(const String& path);
    // The process's working directory; a failure raises an Io exception.
    static String GetCurrentDirectory();
    // The path made absolute against the working directory, lexically.
    static String MakeAbsolute(const String& path);
    // The folder that holds the object the path names: the parent of the
    // absolute path, trailing separators ignored.
    static String GetContainingDirectory(const String& path);
    // A name that does not exist yet, in the folder that holds the path, for
    // building a replacement before one rename puts it in place. Hidden, so
    // that wildcard searches such as "*.xml" do not meet it.
    static String MakeTemporarySibling(const String& path);
    // Where a replacement of the path has to go: the file a symbolic link at
    // the path points to, else the path itself.
    static String ResolveReplaceTarget(const String& path);
    // Whether one of the two existing or planned objects lies inside the
    // other, or both are the same, after following symbolic links.
    static bool AreNested(const String& first, const String& second);
};

} // namespace Kiv::System::Commons::Io::Internal
