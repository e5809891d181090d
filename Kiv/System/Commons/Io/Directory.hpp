#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/IEnumerator.hpp"

#include <memory>

namespace Kiv::System::Commons::Io
{

// Whole directories by path: test, create with ancestors, delete, move,
// rename, copy and empty trees, the current directory, flushing to storage,
// and enumerators over a directory's entries.
//
// Every changing operation takes a last flag sync (the overload without it
// passes true): when set, the change is forced to storage through the file
// service of the operating-system layer before the call returns; a failing
// flush raises that layer's VeException after the change is done. Failures of
// the file-system library become Io exceptions (MapBoostErrorCodeToException)
// with the paths as the caller gave them.
//
// Replacing an existing destination (Move and Copy with overwrite) never
// loses it on failure: the old destination is set aside under a temporary
// name in its folder and only removed once the new one is in place. Copying a
// directory onto itself, into its own tree or onto a folder that contains it
// is refused with InvalidPathException before anything changes.
//
// No state, no locks: what another thread or process changes meanwhile may or
// may not be seen.
class Directory
{
public:
    using StringEnumerator = Kiv::IEnumerator<String>;

    template <class Iterator>
    class Enumerator;
    template <class Iterator>
    class SearchEnumerator;
    class EmptyEnumerator;

    Directory() = delete;

    // True when anything exists at the path (a regular file too); never throws.
    static bool Exists(const String& path);
    // The process's working directory, absolute.
    static String GetCurrent();

    // Creates the directory with every missing ancestor; an existing directory
    // is no error. With sync the directory itself is flushed.
    static void Create(const String& path);
    static void Create(const String& path, bool sync);
    // Removes the path with everything below it; symbolic links are removed,
    // not followed. With sync the containing directory is flushed.
    static void Delete(const String& path);
    static void Delete(const String& path, bool sync);
    // One rename of the operating system; no copy across file systems. With
    // sync the source's old folder and the destination are flushed.
    static void Move(const String& source, const String& destination, bool overwrite);
    static void Move(const String& source, const String& destination, bool overwrite, bool sync);
    // Move without overwrite, synchronised.
    static void Rename(const String& source, const String& destination);
    // Copies the tree (directories, regular files, symbolic links as links;
    // hidden entries included; sockets, FIFOs, devices and dangling links
    // left out). With sync every copied entry is flushed.
    static void Copy(const String& source, const String& destination, bool overwrite);
    static void Copy(const String& source, const String& destination, bool overwrite, bool sync);
    // Deletes every entry of the directory that is a regular file or a
    // directory (links to them included); the directory itself stays.
    static void Clear(const String& path);
    static void Clear(const String& path, bool sync);
    static void Sync(const String& path);
    static void SyncAll();

    // Enumerators over the full paths of the entries (the path as given, a
    // "/" and the names below it), in the order the file system returns them.
    // includeFiles offers regular files, includeDirectories directories; both
    // follow symbolic links. The Try forms give an EmptyEnumerator when the
    // directory cannot be opened, the plain forms throw
    // InvalidOperationException; both log a warning.
    static std::shared_ptr<StringEnumerator> TryGetEnumerator(
        const String& path, bool recursive, bool includeFiles, bool includeDirectories);
    static std::shared_ptr<StringEnumerator> GetEnumerator(
        const String& path, bool recursive, bool includeFiles, bool includeDirectories);
    // Only entries whose own name matches the wildcard pattern ("*" any run of
    // characters, "?" one character or none, everything else literally).
    static std::shared_ptr<StringEnumerator> TryGetSearchEnumerator(
        const String& path, const char* pattern, bool recursive, bool includeFiles, bool includeDirectories);
    static std::shared_ptr<StringEnumerator> GetSearchEnumerator(
        const String& path, const char* pattern, bool recursive, bool includeFiles, bool includeDirectories);
};

} // namespace Kiv::System::Commons::Io
