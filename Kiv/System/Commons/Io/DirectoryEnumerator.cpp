#include "Kiv/System/Commons/Io/DirectoryEnumerator.hpp"

#include "Kiv/System/Commons/Io/Internal/DirectoryWalk.hpp"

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
    failed = Internal::OpenWalk(this->iterator, path, "Enumerator");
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
    return Internal::GetCurrentPath(this->iterator);
}

template class Directory::Enumerator<Internal::FlatDirectoryIterator>;
template class Directory::Enumerator<Internal::RecursiveDirectoryIterator>;

} // namespace Kiv::System::Commons::Io
