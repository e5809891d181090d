#pragma once

#include "Kiv/BasicString.hpp"

#include <vector>

namespace Kiv::System::Acf::Internal::Pm
{

// The copy of one library and its dependencies in a shadow directory, so that
// the installed files can be replaced while the copy is loaded. The object
// does not change after construction; the directory is made by Copy and
// removed by Delete.
class ShadowCopy
{
public:
    static constexpr const char* shadowPrefix = "~";
    static constexpr const char* shadowDirEnvName = "KIV_PATH_SHADOW_DIR";

    // ArgumentNullException ("destination", then "libraryPath") for an empty path.
    ShadowCopy(const String& destination, const String& libraryPath, const std::vector<String>& dependencies);
    // The destination is GetShadowPath(libraryPath).
    ShadowCopy(const String& libraryPath, const std::vector<String>& dependencies);

    // "~" and the library's file title, below the folder that
    // KIV_PATH_SHADOW_DIR names or else below the library's own folder; empty
    // when neither gives a folder.
    static String GetShadowPath(const String& libraryPath);

    const String& GetDestination() const { return destination; }
    void MakeDirectory() const;
    void DeleteDirectory() const;
    void Delete() const;
    void CopyFiles() const;
    void Copy() const;

    const String& GetSourceLibraryPath() const { return files.front(); }
    String GetDestinationFilePath(const String& sourcePath) const;
    String GetDestinationLibraryPath() const;

private:
    String destination;
    std::vector<String> files;
};

} // namespace Kiv::System::Acf::Internal::Pm
