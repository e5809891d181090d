#include "Kiv/System/Commons/Runtime/SharedLibrary.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Ve/ISharedLibraryService.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"
#include "Kiv/System/Ve/Internal/SharedLibraryServiceBase.hpp"

#include <string>
#include <string_view>

namespace Kiv::System::Commons::Runtime
{

namespace
{

// The library-name form of a file name: what replacing
// "^(lib)?(.*)(\.so|\.dll)$" (ECMAScript) by "lib$2.so" gives. File names
// come from configuration, so this is a plain scan rather than a regular
// expression, whose backtracking grows with the length of the text. As in
// the expression, "." matches no line feed or carriage return: a name with
// one stays as it is.
std::string ToLibraryFileName(const std::string& fileName)
{
    if (fileName.find_first_of("\n\r") != std::string::npos)
    {
        return fileName;
    }
    std::string_view rest(fileName);
    if (rest.ends_with(".so"))
    {
        rest.remove_suffix(3);
    }
    else if (rest.ends_with(".dll"))
    {
        rest.remove_suffix(4);
    }
    else
    {
        return fileName;
    }
    // The endings begin with ".", so a leading "lib" never overlaps them.
    if (rest.starts_with("lib"))
    {
        rest.remove_prefix(3);
    }
    return "lib" + std::string(rest) + ".so";
}

} // namespace

SharedLibrary::SharedLibrary()
    : service(Ve::Internal::ServiceFactory::GetInstance().CreateSharedLibrary())
{
    if (!this->service)
    {
        throw InvalidOperationException("{0}: Can not instantiate SharedLibraryService.", "SharedLibrary");
    }
}

SharedLibrary::~SharedLibrary() = default;

void SharedLibrary::Load(const String& path)
{
    this->service->Load(path);
}

void SharedLibrary::Unload()
{
    this->service->Unload();
}

void* SharedLibrary::GetFunctionAddress(const String& symbolName) const
{
    return this->service->GetFunctionAddress(symbolName);
}

String SharedLibrary::GetKivLibrariesDirectory()
{
    return Io::Path::GetDirectoryName(Ve::Internal::SharedLibraryServiceBase::GetPathOfVeLibrary());
}

String SharedLibrary::GetFormattedPath(const String& path)
{
    const String directory = Io::Path::GetDirectoryName(path);
    const String fileName = Io::Path::GetFileName(path);
    return Io::Path::Combine(directory, String(ToLibraryFileName(fileName.GetStdString())));
}

bool SharedLibrary::ProbeLibrary(const String& path, String& result)
{
    if (Io::File::Exists(path))
    {
        result = path;
        return true;
    }
    result = GetFormattedPath(path);
    return Io::File::Exists(result);
}

} // namespace Kiv::System::Commons::Runtime
