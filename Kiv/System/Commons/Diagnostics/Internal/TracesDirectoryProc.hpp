#pragma once

#include <cstdint>
#include <vector>

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Commons::Diagnostics::Internal
{

// Directory helpers of the saving of trace output: time stamps, sizes, free
// space, copying and deleting. Stateless.
//
// Sizes are bytes converted to a size format: "B", "KB" (1024), "MB" (1048576)
// or "GB" (1073741824), dividing and dropping the remainder.
//
// Deleting is confined: the Delete helpers take the directory below which
// they may delete (the saving directory) and leave everything else alone.
// Paths are judged after normalisation, with the symbolic links of their
// parent folders resolved; a symbolic link itself is removed, not followed.
class TracesDirectoryProc
{
public:
    TracesDirectoryProc() = delete;

    // Local time as "%02d%02d%02d-%02d%02d%02d" (year with four digits): eight
    // digits of the date, "-", six digits of the time.
    static String GetCurrentTimeStamp();
    // True for a name of the time-stamp form.
    static bool IsTimeStampName(const String& name);

    // Creates the saving directory when missing, then the time-stamped
    // directory inside it (with or without a trailing "/" on the saving
    // directory); returns the latter's path.
    static String CreateOutputsSubDirectory(const String& savingDirectory);
    // The directories directly inside the directory, each as the directory
    // joined with the entry's name, in the file system's order; empty when
    // the directory cannot be read.
    static std::vector<String> ListSubDirectories(const String& directory);

    // Bytes of everything below the directory that is not a directory
    // (following symbolic links). Failures of the walk raise the file-system
    // library's error.
    static std::uint64_t GetSize(const String& directory);
    static std::uint64_t GetDirectorySize(const String& directory, const String& sizeFormat);
    // Throws Kiv::Exception for a format other than B, KB, MB, GB.
    static std::uint64_t ConvertByteValue(std::uint64_t& bytes, const String& sizeFormat);
    // The space available to the process on the file system that holds the
    // directory.
    static std::uint64_t GetAvailableDiscSpace(const String& directory, const String& sizeFormat);

    static bool CheckDirectoryExists(const String& directory);
    // True when the path lies strictly below root.
    static bool IsInsideDirectory(const String& path, const String& root);

    // Deletes the directory when it exists and lies below root; true when it
    // was deleted. One outside root is left alone and logged as a warning.
    static bool DeleteOutputDirectory(const String& directory, const String& root);
    static void DeleteOutputDirectories(const std::vector<String>& directories, const String& root);

    // Copies the source tree to the destination, replacing what is there;
    // false when the source is no directory.
    static bool CopySessionOutput(const String& source, const String& destination);
    // Moves (renames) the source to the destination, replacing what is
    // there; false when the source is no directory.
    static bool MoveSessionOutput(const String& source, const String& destination);
};

} // namespace Kiv::System::Commons::Diagnostics::Internal
