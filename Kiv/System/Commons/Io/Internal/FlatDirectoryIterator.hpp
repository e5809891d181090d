#pragma once

#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

#include <string>

namespace Kiv::System::Commons::Io::Internal
{

// The entries of one directory, in the order the operating system returns
// them, without "." and "..". Each entry's path is the directory's path as
// written, a "/" unless it ends with one, and the entry's name.
class FlatDirectoryIterator
{
public:
    // At the end until opened.
    FlatDirectoryIterator() = default;

    // Stands on the first entry, or at the end for an empty directory;
    // errorCode tells why the directory could not be opened.
    void Open(const std::string& directory, boost::system::error_code& errorCode);
    // A failed advance ends the walk.
    void Increment(boost::system::error_code& errorCode);
    bool AtEnd() const;
    // Only while not at the end.
    const std::string& GetPath() const;
    std::string GetName() const;

private:
    void UpdatePath();

    boost::filesystem::directory_iterator iterator;
    // The directory as written, with the separator that entries need.
    std::string prefix;
    std::string path;
};

} // namespace Kiv::System::Commons::Io::Internal
