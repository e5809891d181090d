#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/IEnumerator.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/Internal/FlatDirectoryIterator.hpp"
#include "Kiv/System/Commons/Io/Internal/RecursiveDirectoryIterator.hpp"

namespace Kiv::System::Commons::Io
{

// The entries of a directory (Internal::FlatDirectoryIterator) or of its
// whole tree (Internal::RecursiveDirectoryIterator) that are regular files or
// directories as asked. Made by Directory::TryGetEnumerator; the directories
// stay open until it is destroyed. One thread at a time.
template <class Iterator>
class Directory::Enumerator : public Kiv::IEnumerator<String>
{
public:
    // failed is set when the directory cannot be opened (a warning is logged);
    // the enumerator is then empty.
    Enumerator(const String& path, bool includeFiles, bool includeDirectories, bool& failed);
    ~Enumerator() override = default;

    Enumerator(const Enumerator&) = delete;
    Enumerator& operator=(const Enumerator&) = delete;

    bool MoveNext() override;
    // The current entry's path; before the first MoveNext the first entry,
    // unfiltered; at the end the empty string.
    String GetCurrent() override;

private:
    Iterator iterator;
    bool started = false;
    bool includeFiles;
    bool includeDirectories;
};

extern template class Directory::Enumerator<Internal::FlatDirectoryIterator>;
extern template class Directory::Enumerator<Internal::RecursiveDirectoryIterator>;

} // namespace Kiv::System::Commons::Io
