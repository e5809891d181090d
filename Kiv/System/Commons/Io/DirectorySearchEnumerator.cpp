#include "Kiv/System/Commons/Io/DirectorySearchEnumerator.hpp"

#include "Kiv/System/Commons/Io/Internal/DirectoryWalk.hpp"

#include <string_view>

namespace Kiv::System::Commons::Io
{

template <class Iterator>
Directory::SearchEnumerator<Iterator>::SearchEnumerator(
    const String& path, const String& pattern, bool includeFiles, bool includeDirectories, bool& failed)
    : pattern(std::string_view(pattern.CStr()))
    , includeFiles(includeFiles)
    , includeDirectories(includeDirectories)
{
    failed = Internal::OpenWalk(this->iterator, path, "SearchEnumerator");
}

template <class Iterator>
bool Directory::SearchEnumerator<Iterator>::MoveNext()
{
    return Internal::MoveToNextEntry(this->iterator, this->started, this->includeFiles, this->includeDirectories,
        [this](std::string_view name) { return this->pattern.Matches(name); });
}

template <class Iterator>
String Directory::SearchEnumerator<Iterator>::GetCurrent()
{
    return Internal::GetCurrentPath(this->iterator);
}

template <class Iterator>
String Directory::SearchEnumerator<Iterator>::NormalizeSearchPattern(const String& pattern)
{
    return String(Internal::WildcardPattern::ToExpression(std::string_view(pattern.CStr())));
}

template class Directory::SearchEnumerator<Internal::FlatDirectoryIterator>;
template class Directory::SearchEnumerator<Internal::RecursiveDirectoryIterator>;

} // namespace Kiv::System::Commons::Io
