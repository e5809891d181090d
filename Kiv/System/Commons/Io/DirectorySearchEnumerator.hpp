#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/IEnumerator.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/Internal/FlatDirectoryIterator.hpp"
#include "Kiv/System/Commons/Io/Internal/RecursiveDirectoryIterator.hpp"
#include "Kiv/System/Commons/Io/Internal/WildcardPattern.hpp"

namespace Kiv::System::Commons::Io
{

// As Directory::Enumerator, offering only entries whose own name matches a
// wildcard pattern as a whole ("*.xml", "config?.xml"; see WildcardPattern for
// the other characters). The pattern is tested at every level of a recursive
// walk; it does not limit the descent. A pattern that is not a valid
// expression makes construction throw boost::regex_error.
template <class Iterator>
class Directory::SearchEnumerator : public Kiv::IEnumerator<String>
{
public:
    SearchEnumerator(
        const String& path, const String& pattern, bool includeFiles, bool includeDirectories, bool& failed);
    ~SearchEnumerator() override = default;

    SearchEnumerator(const SearchEnumerator&) = delete;
    SearchEnumerator& operator=(const SearchEnumerator&) = delete;

    bool MoveNext() override;
    String GetCurrent() override;

    // The regular expression that the enumerator matches names against:
    // "." escaped, "*" as ".*", "?" as ".?", everything else unchanged.
    static String NormalizeSearchPattern(const String& pattern);

private:
    Internal::WildcardPattern pattern;
    Iterator iterator;
    bool started = false;
    bool includeFiles;
    bool includeDirectories;
};

extern template class Directory::SearchEnumerator<Internal::FlatDirectoryIterator>;
extern template class Directory::SearchEnumerator<Internal::RecursiveDirectoryIterator>;

} // namespace Kiv::System::Commons::Io
