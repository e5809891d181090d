#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Io
{

// Single files by path: test, read, write, copy, move, delete and flush.
//
// Every changing operation takes a last flag sync (the overload without it
// passes true): when set, the change is forced to storage through the file
// service of the operating-system layer before the call returns; a failing
// flush raises that layer's VeException after the change is done. Failures of
// the file-system library become Io exceptions (MapBoostErrorCodeToException)
// with the paths as the caller gave them; a missing source is reported as
// NotExistException before anything is touched.
//
// Replacing a destination (Copy and Move with overwrite, WriteAllAtomic) is
// atomic: the new content is complete under a temporary name in the
// destination's folder before one rename puts it in place, so a failure
// leaves the old destination and the source as they were.
//
// No state, no locks.
class File
{
public:
    File() = delete;

    // True exactly for a regular file (symbolic links followed). A missing
    // path or parent gives false; other failures of the query (a path too
    // long, a loop of links, access denied on a parent) raise Io exceptions.
    static bool Exists(const String& path);
    static std::vector<std::uint8_t> ReadAll(const String& path);
    // Creates the file or replaces its content in place. Every failure is
    // reported, also those of writing the last buffered bytes and of closing.
    // State that must never be seen half-written goes through WriteAllAtomic.
    static void WriteAll(const String& path, const std::vector<std::uint8_t>& bytes);
    static void WriteAll(const String& path, const std::vector<std::uint8_t>& bytes, bool sync);
    // Writes a temporary file in the same folder, flushes it to storage,
    // renames it over the path and flushes the folder: readers and a power
    // loss see the old content or the new, never a mix. A replaced file keeps
    // its permission bits; a symbolic link at the path is written through.
    static void WriteAllAtomic(const String& path, const std::vector<std::uint8_t>& bytes);
    static void WriteAllAtomic(const String& path, const std::vector<std::uint8_t>& bytes, bool sync);
    // Only regular files; with sync the containing directory is flushed.
    static void Delete(const String& path);
    static void Delete(const String& path, bool sync);
    // With createDirectories the destination's missing parents are created.
    // Without overwrite an existing destination raises
    // AlreadyExistsException. With sync the destination is flushed.
    static void Copy(const String& source, const String& destination, bool createDirectories, bool overwrite);
    static void Copy(
        const String& source, const String& destination, bool createDirectories, bool overwrite, bool sync);
    // One rename of the operating system; no copy across file systems. With
    // sync the source's folder and the destination are flushed.
    static void Move(const String& source, const String& destination, bool createDirectories, bool overwrite);
    static void Move(
        const String& source, const String& destination, bool createDirectories, bool overwrite, bool sync);
    // Flushes one file or directory to storage.
    static void Sync(const String& path);
    // Flushes all file systems.
    static void SyncAll();
};

} // namespace Kiv::System::Commons::Io
