#pragma once

#include "Kiv/System/Commons/Io/Internal/FlatDirectoryIterator.hpp"

#include <boost/system/error_code.hpp>

#include <string>
#include <vector>

namespace Kiv::System::Commons::Io::Internal
{

// The entries of a directory and of all its sub-directories, depth first: a
// sub-directory's contents come right after its own entry and before its next
// sibling. Symbolic links to directories are not entered. Paths are built as
// by FlatDirectoryIterator, level by level.
//
// A sub-directory that cannot be opened, or a directory whose reading fails,
// is reported by the advance that meets it; its contents are left out and the
// walk goes on with the next entry.
class RecursiveDirectoryIterator
{
public:
    // At the end until opened.
    RecursiveDirectoryIterator() = default;

    // Stands on the first entry, or at the end for an empty directory;
    // errorCode tells why the directory could not be opened.
    void Open(const std::string& directory, boost::system::error_code& errorCode);
    void Increment(boost::system::error_code& errorCode);
    bool AtEnd() const;
    const std::string& GetPath() const;
    std::string GetName() const;

private:
    // Enters the current entry when it is a directory (not a link to one)
    // with entries; false when there was nothing to enter.
    bool TryDescend(boost::system::error_code& errorCode);

    // One open directory per level; the last is the current one.
    std::vector<FlatDirectoryIterator> levels;
};

} // namespace Kiv::System::Commons::Io::Internal
