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
// wildcard pattern as a whole ("*.xml", "config?.xml"). The pattern is tested
// at every level of a recursive walk; it does not limit the descent.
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

    // The regular expression that matches what the wildcard pattern matches:
    // "." escaped, "*" as ".*", "?" as ".?", everything else unchanged. For
    // callers that hand patterns to a regular-expression engine; the
    // enumerator itself matches the wildcards directly, so characters such as
    // "+" or "[" stand for themselves there.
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
