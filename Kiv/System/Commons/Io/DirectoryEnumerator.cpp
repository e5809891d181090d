#include "Kiv/System/Commons/Io/DirectoryEnumerator.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Io/Internal/DirectoryWalk.hpp"

#include <boost/system/error_code.hpp>

#include <string>
#include <string_view>

namespace Kiv::System::Commons::Io
{

template <class Iterator>
Directory::Enumerator<Iterator>::Enumerator(
    const String& path, bool includeFiles, bool includeDirectories, bool& failed)
    : includeFiles(includeFiles)
    , includeDirectories(includeDirectories)
{
    boost::system::error_code errorCode;
    this->iterator.Open(std::string(path.CStr()), errorCode);
    failed = static_cast<bool>(errorCode);
    if (failed)
    {
        Diagnostics::Logging::LogFormat(
            Diagnostics::Logging::LogLevel::Warning, "{}: {}", "Enumerator", errorCode.message());
    }
}

template <class Iterator>
bool Directory::Enumerator<Iterator>::MoveNext()
{
    return Internal::MoveToNextEntry(this->iterator, this->started, this->includeFiles, this->includeDirectories,
        [](std::string_view) { return true; });
}

template <class Iterator>
String Directory::Enumerator<Iterator>::GetCurrent()
{
    if (this->iterator.AtEnd())
    {
        return String::Empty;
    }
    return String(this->iterator.GetPath());
}

template class Directory::Enumerator<Internal::FlatDirectoryIterator>;
template class Directory::Enumerator<Internal::RecursiveDirectoryIterator>;

} // namespace Kiv::System::Commons::Io
