#include "Kiv/System/Commons/Io/Directory.hpp"

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/AlreadyExistsException.hpp"
#include "Kiv/System/Commons/Io/DirectoryEmptyEnumerator.hpp"
#include "Kiv/System/Commons/Io/DirectoryEnumerator.hpp"
#include "Kiv/System/Commons/Io/DirectorySearchEnumerator.hpp"
#include "Kiv/System/Commons/Io/Internal/FileSystemPaths.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/MapBoostErrorCodeToException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Ve/Internal/FileServiceBase.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <string_view>

namespace Kiv::System::Commons::Io
{

namespace
{

using Internal::FileSystemPaths;

// Copies one entry of a tree: a directory with its permission bits, a regular
// file with its permission bits (failing when the target exists), a symbolic
// link as a new link to the same target.
void CopyEntry(const String& from, const String& to, boost::system::error_code& errorCode)
{
    const boost::filesystem::path source = FileSystemPaths::ToPath(from);
    const boost::filesystem::path target = FileSystemPaths::ToPath(to);
    const boost::filesystem::file_status status = boost::filesystem::symlink_status(source, errorCode);
    if (errorCode)
    {
        return;
    }
    if (boost::filesystem::is_symlink(status))
    {
        boost::filesystem::copy_symlink(source, target, errorCode);
    }
    else if (boost::filesystem::is_directory(status))
    {
        boost::filesystem::create_directory(target, source, errorCode);
    }
    else if (boost::filesystem::is_regular_file(status))
    {
        boost::filesystem::copy_file(source, target, boost::filesystem::copy_options::none, errorCode);
    }
}

// Copies every entry below source into target, which exists and is empty.
void CopyTree(const String& source, const String& destination, const String& target, bool sync)
{
    const std::string_view prefix(source.CStr());
    const std::shared_ptr<Directory::StringEnumerator> entries =
        Directory::GetSearchEnumerator(source, "*", true, true, true);
    while (entries->MoveNext())
    {
        const String entry = entries->GetCurrent();
        std::string_view relative(entry.CStr());
        // Every entry begins with the source as written; only that leading
        // text goes, not later text that happens to look the same.
        if (relative.substr(0, prefix.size()) == prefix)
        {
            relative.remove_prefix(prefix.size());
        }
        const String part{std::string(relative)};
        boost::system::error_code errorCode;
        CopyEntry(Path::Combine(source, part), Path::Combine(target, part), errorCode);
        MapBoostErrorCodeToException(source, destination, errorCode);
    }
    if (sync)
    {
        const std::shared_ptr<Directory::StringEnumerator> copies =
            Directory::GetSearchEnumerator(target, "*", true, true, true);
        while (copies->MoveNext())
        {
            Directory::Sync(copies->GetCurrent());
        }
    }
}

void RemoveTreeQuietly(const String& path)
{
    boost::system::error_code ignored;
    boost::filesystem::remove_all(FileSystemPaths::ToPath(path), ignored);
}

// Puts replacement where destination is: the old destination is renamed
// aside first and removed only once replacement is in place, so a failing
// rename leaves it where it was.
void ReplaceExisting(const String& replacement, const String& destination, const String& reportedSource)
{
    const String aside = FileSystemPaths::MakeTemporarySibling(destination);
    boost::system::error_code errorCode;
    boost::filesystem::rename(FileSystemPaths::ToPath(destination), FileSystemPaths::ToPath(aside), errorCode);
    MapBoostErrorCodeToException(reportedSource, destination, errorCode);
    boost::filesystem::rename(FileSystemPaths::ToPath(replacement), FileSystemPaths::ToPath(destination), errorCode);
    if (errorCode)
    {
        boost::system::error_code ignored;
        boost::filesystem::rename(FileSystemPaths::ToPath(aside), FileSystemPaths::ToPath(destination), ignored);
        MapBoostErrorCodeToException(reportedSource, destination, errorCode);
    }
    boost::filesystem::remove_all(FileSystemPaths::ToPath(aside), errorCode);
    MapBoostErrorCodeToException(destination, errorCode);
}

bool IsSameObject(const String& first, const String& second)
{
    boost::system::error_code errorCode;
    const bool same =
        boost::filesystem::equivalent(FileSystemPaths::ToPath(first), FileSystemPaths::ToPath(second), errorCode);
    return same && !errorCode;
}

} // namespace

bool Directory::Exists(const String& path)
{
    boost::system::error_code errorCode;
    const boost::filesystem::file_status status = boost::filesystem::status(FileSystemPaths::ToPath(path), errorCode);
    return !errorCode && boost::filesystem::exists(status);
}

String Directory::GetCurrent()
{
    return FileSystemPaths::GetCurrentDirectory();
}

void Directory::Create(const String& path)
{
    Create(path, true);
}

void Directory::Create(const String& path, bool sync)
{
    boost::system::error_code errorCode;
    boost::filesystem::create_directories(FileSystemPaths::ToPath(path), errorCode);
    MapBoostErrorCodeToException(path, errorCode);
    if (sync)
    {
        Sync(path);
    }
}

void Directory::Delete(const String& path)
{
    Delete(path, true);
}

void Directory::Delete(const String& path, bool sync)
{
    if (!Exists(path))
    {
        throw NotExistException(NotExistException::defaultMessage, path);
    }
    boost::system::error_code errorCode;
    const boost::uintmax_t removed = boost::filesystem::remove_all(FileSystemPaths::ToPath(path), errorCode);
    MapBoostErrorCodeToException(path, errorCode);
    if (removed != 0 && sync)
    {
        Sync(FileSystemPaths::GetContainingDirectory(path));
    }
}

void Directory::Move(const String& source, const String& destination, bool overwrite)
{
    Move(source, destination, overwrite, true);
}

void Directory::Move(const String& source, const String& destination, bool overwrite, bool sync)
{
    if (!Exists(source))
    {
        throw NotExistException(NotExistException::defaultMessage, source);
    }
    const bool replacing = Exists(destination);
    if (replacing && !overwrite)
    {
        throw AlreadyExistsException(AlreadyExistsException::defaultMessage, destination);
    }
    // Deleting the destination before the rename would lose it when the
    // rename fails, and lose the source with it when both are one object.
    if (replacing && !IsSameObject(source, destination))
    {
        ReplaceExisting(source, destination, source);
    }
    else
    {
        boost::system::error_code errorCode;
        boost::filesystem::rename(FileSystemPaths::ToPath(source), FileSystemPaths::ToPath(destination), errorCode);
        MapBoostErrorCodeToException(source, destination, errorCode);
    }
    if (sync)
    {
        Sync(FileSystemPaths::GetContainingDirectory(source));
        Sync(destination);
    }
}

void Directory::Rename(const String& source, const String& destination)
{
    Move(source, destination, false, true);
}

void Directory::Copy(const String& source, const String& destination, bool overwrite)
{
    Copy(source, destination, overwrite, true);
}

void Directory::Copy(const String& source, const String& destination, bool overwrite, bool sync)
{
    if (!Exists(source))
    {
        throw NotExistException(NotExistException::defaultMessage, source);
    }
    const bool replacing = Exists(destination);
    if (replacing && !overwrite)
    {
        throw AlreadyExistsException(AlreadyExistsException::defaultMessage, destination);
    }
    // Deleting the destination would take a source inside it along, and a
    // destination inside the source would grow while it is copied.
    if (FileSystemPaths::AreNested(source, destination))
    {
        throw InvalidPathException(InvalidPathException::defaultMessage2, source, destination);
    }
    if (!replacing)
    {
        Create(destination, sync);
        CopyTree(source, destination, destination, sync);
        return;
    }

    // The old destination stays until the complete copy can take its place.
    const String temporary = FileSystemPaths::MakeTemporarySibling(destination);
    try
    {
        Create(temporary, sync);
        CopyTree(source, destination, temporary, sync);
        ReplaceExisting(temporary, destination, source);
    }
    catch (...)
    {
        RemoveTreeQuietly(temporary);
        throw;
    }
    if (sync)
    {
        Sync(FileSystemPaths::GetContainingDirectory(destination));
    }
}

void Directory::Clear(const String& path)
{
    Clear(path, true);
}

void Directory::Clear(const String& path, bool sync)
{
    if (!Exists(path))
    {
        throw NotExistException(NotExistException::defaultMessage, path);
    }
    const std::shared_ptr<StringEnumerator> entries = GetSearchEnumerator(path, "*", false, true, true);
    while (entries->MoveNext())
    {
        Delete(entries->GetCurrent(), sync);
    }
}

void Directory::Sync(const String& path)
{
    Kiv::System::Ve::Internal::FileServiceBase::Sync(path);
}

void Directory::SyncAll()
{
    Kiv::System::Ve::Internal::FileServiceBase::SyncAll();
}

std::shared_ptr<Directory::StringEnumerator> Directory::TryGetEnumerator(
    const String& path, bool recursive, bool includeFiles, bool includeDirectories)
{
    bool failed = false;
    std::shared_ptr<StringEnumerator> enumerator;
    if (recursive)
    {
        enumerator = std::make_shared<Enumerator<Internal::RecursiveDirectoryIterator>>(
            path, includeFiles, includeDirectories, failed);
    }
    else
    {
        enumerator = std::make_shared<Enumerator<Internal::FlatDirectoryIterator>>(
            path, includeFiles, includeDirectories, failed);
    }
    if (failed)
    {
        return std::make_shared<EmptyEnumerator>();
    }
    return enumerator;
}

std::shared_ptr<Directory::StringEnumerator> Directory::GetEnumerator(
    const String& path, bool recursive, bool includeFiles, bool includeDirectories)
{
    std::shared_ptr<StringEnumerator> enumerator =
        TryGetEnumerator(path, recursive, includeFiles, includeDirectories);
    if (dynamic_cast<EmptyEnumerator*>(enumerator.get()) != nullptr)
    {
        throw InvalidOperationException("Creation of the directory enumerator failed.");
    }
    return enumerator;
}

std::shared_ptr<Directory::StringEnumerator> Directory::TryGetSearchEnumerator(
    const String& path, const char* pattern, bool recursive, bool includeFiles, bool includeDirectories)
{
    if (pattern == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "pattern");
    }
    bool failed = false;
    std::shared_ptr<StringEnumerator> enumerator;
    if (recursive)
    {
        enumerator = std::make_shared<SearchEnumerator<Internal::RecursiveDirectoryIterator>>(
            path, String(pattern), includeFiles, includeDirectories, failed);
    }
    else
    {
        enumerator = std::make_shared<SearchEnumerator<Internal::FlatDirectoryIterator>>(
            path, String(pattern), includeFiles, includeDirectories, failed);
    }
    if (failed)
    {
        return std::make_shared<EmptyEnumerator>();
    }
    return enumerator;
}

std::shared_ptr<Directory::StringEnumerator> Directory::GetSearchEnumerator(
    const String& path, const char* pattern, bool recursive, bool includeFiles, bool includeDirectories)
{
    std::shared_ptr<StringEnumerator> enumerator =
        TryGetSearchEnumerator(path, pattern, recursive, includeFiles, includeDirectories);
    if (dynamic_cast<EmptyEnumerator*>(enumerator.get()) != nullptr)
    {
        throw InvalidOperationException("Creation of the directory search enumerator failed.");
    }
    return enumerator;
}

} // namespace Kiv::System::Commons::Io
