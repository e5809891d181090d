#include "Kiv/System/Acf/Internal/Pm/ShadowCopy.hpp"

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace Kiv::System::Acf::Internal::Pm
{

using Commons::ArgumentNullException;
using Commons::Environment;
using Commons::Io::Directory;
using Commons::Io::File;
using Commons::Io::Path;

ShadowCopy::ShadowCopy(const String& destination, const String& libraryPath, const std::vector<String>& dependencies)
    : destination(destination)
{
    if (destination.IsEmpty())
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "destination");
    }
    if (libraryPath.IsEmpty())
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "libraryPath");
    }
    this->files.reserve(dependencies.size() + 1);
    this->files.push_back(libraryPath);
    this->files.insert(this->files.end(), dependencies.begin(), dependencies.end());
}

ShadowCopy::ShadowCopy(const String& libraryPath, const std::vector<String>& dependencies)
    : ShadowCopy(GetShadowPath(libraryPath), libraryPath, dependencies)
{
}

String ShadowCopy::GetShadowPath(const String& libraryPath)
{
    String base;
    if (!Environment::GetVariableValue(shadowDirEnvName, base) || base.IsEmpty())
    {
        base = libraryPath.IsEmpty() ? String() : Path::GetDirectoryName(libraryPath);
    }
    if (base.IsEmpty())
    {
        return String();
    }
    return Path::Combine(base, String(shadowPrefix) + Path::GetFileTitle(libraryPath));
}

void ShadowCopy::MakeDirectory() const
{
    if (!Directory::Exists(this->destination))
    {
        Directory::Create(this->destination);
        // The copies are code the process runs: not writable by others,
        // whatever the umask.
        if (::chmod(this->destination.c_str(), 0750) != 0)
        {
            const int error = errno;
            throw Commons::Io::IoException(
                "Could not set the mode of the shadow directory '{0}': {1}", this->destination, std::strerror(error));
        }
    }
}

void ShadowCopy::DeleteDirectory() const
{
    if (Directory::Exists(this->destination))
    {
        Directory::Delete(this->destination);
    }
}

void ShadowCopy::Delete() const
{
    this->DeleteDirectory();
}

void ShadowCopy::CopyFiles() const
{
    for (const String& file : this->files)
    {
        File::Copy(file, this->GetDestinationFilePath(file), false, true);
    }
}

void ShadowCopy::Copy() const
{
    this->MakeDirectory();
    this->CopyFiles();
}

String ShadowCopy::GetDestinationFilePath(const String& sourcePath) const
{
    return Path::Combine(this->destination, Path::GetFileName(sourcePath));
}

String ShadowCopy::GetDestinationLibraryPath() const
{
    return this->GetDestinationFilePath(this->GetSourceLibraryPath());
}

} // namespace Kiv::System::Acf::Internal::Pm
